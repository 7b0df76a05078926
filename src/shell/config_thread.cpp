#include "shell/config_thread.hpp"

#include <pthread.h>

#include <cstring>
#include <optional>

namespace zolva::shell {

namespace {

constexpr std::size_t kStackSize = 8 * 1024 * 1024;
// The kernel keeps 15 bytes of a thread's name.
constexpr char kThreadName[] = "config bundle c";

struct Job {
  const std::function<base::Result<config::ConfigBundle>()>* build;
  std::optional<base::Result<config::ConfigBundle>> result;
};

void* run_job(void* data) {
  auto* job = static_cast<Job*>(data);
  pthread_setname_np(pthread_self(), kThreadName);
  job->result = (*job->build)();
  return nullptr;
}

std::string os_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

}  // namespace

std::expected<config::ConfigBundle, ConfigThreadFailure> build_on_config_thread(
    const std::function<base::Result<config::ConfigBundle>()>& build) {
  Job job{&build, std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kStackSize);
  pthread_t thread;
  const int started = pthread_create(&thread, &attributes, &run_job, &job);
  pthread_attr_destroy(&attributes);
  if (started != 0) {
    return std::unexpected(
        ConfigThreadFailure{ConfigThreadFailure::Kind::not_started, os_error_text(started)});
  }
  pthread_join(thread, nullptr);
  if (!job.result->has_value()) {
    return std::unexpected(
        ConfigThreadFailure{ConfigThreadFailure::Kind::failed, job.result->error().text});
  }
  return std::move(**job.result);
}

}  // namespace zolva::shell
