#include "platform/gtk/installer_start.hpp"

#include <glib.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/gtk/installer_arguments.hpp"

extern char** environ;

namespace zolva::platform::gtk {

namespace {

// The Windows shell's answers.
constexpr int kOutOfResources = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kOutOfMemory = 8;
constexpr int kBadFormat = 11;
constexpr int kSharingViolation = 26;
constexpr int kLibraryNotFound = 32;
constexpr int kStarted = 33;

// The kernel says "no such file" also when the file is there but the loader or the
// script interpreter it names is not.
int missing_file_code(const std::filesystem::path& program) {
  std::error_code error;
  if (program.has_parent_path() && !std::filesystem::is_directory(program.parent_path(), error)) {
    return kPathNotFound;
  }
  return std::filesystem::exists(program, error) ? kLibraryNotFound : kFileNotFound;
}

int failure_code(const std::string& program, int error) {
  switch (error) {
    case ENOENT:
      return missing_file_code(program);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kAccessDenied;
    case ENOMEM:
    case E2BIG:
      return kOutOfMemory;
    case ENOEXEC:
      return kBadFormat;
    case ETXTBSY:
      return kSharingViolation;
    case ELIBBAD:
      return kLibraryNotFound;
    default:
      return kOutOfResources;
  }
}

// Starts the installer as from the desktop: in a session of its own, with no signal
// blocked by the calling thread or ignored by this process.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setflags(&attributes_,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }

  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

}  // namespace

// posix_spawn rather than GLib's spawn: GLib runs a file of no known format through
// /bin/sh, where the Windows shell, and so the updater, expects a refusal.
int start_installer_program(const std::string& program, const std::string& parameters) {
  std::vector<std::string> words = split_command_line(parameters);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const SpawnAttributes attributes;
  pid_t child = 0;
  const int error =
      ::posix_spawn(&child, program.c_str(), nullptr, attributes.get(), argv.data(), environ);
  if (error != 0) return failure_code(program, error);
  // Reaped by the main loop should this process outlive it; normally it ends right away.
  g_child_watch_add(
      child, [](GPid, gint, gpointer) {}, nullptr);
  return kStarted;
}

}  // namespace zolva::platform::gtk
