#include "base/main_thread.hpp"

#include <atomic>
#include <thread>

namespace zolva::base {

namespace {

// No thread's id until one is recorded.
std::atomic<std::thread::id> main_thread;

}  // namespace

void record_main_thread() {
  main_thread.store(std::this_thread::get_id());
}

bool on_main_thread() {
  const std::thread::id recorded = main_thread.load();
  return recorded == std::thread::id() || recorded == std::this_thread::get_id();
}

}  // namespace zolva::base
