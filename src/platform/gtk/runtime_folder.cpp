/*
 * Finds the per-user folder for run-time files, falling back to a checked private folder in /tmp,
 * and joins plain file names onto it.
 */
#include "platform/gtk/runtime_folder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zolva::platform::gtk {

namespace {

base::Result<std::filesystem::path> private_temporary_folder() {
  const std::filesystem::path folder = "/tmp/zolva-" + std::to_string(::getuid());
  // An existing folder is accepted here and checked below, since another user could have made it
  // first.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return base::fail("cannot create " + folder.string() + ": " + std::strerror(errno));
  }
  struct stat info {};
  // lstat does not follow a symlink, so a link in the folder's place fails the directory test.
  if (::lstat(folder.c_str(), &info) != 0) {
    return base::fail("cannot read " + folder.string() + ": " + std::strerror(errno));
  }
  // 077 covers every group and other permission bit.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
    return base::fail(folder.string() + " is not a private folder of this user");
  }
  return folder;
}

}  // namespace

base::Result<std::filesystem::path> user_runtime_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative or empty value is ignored.
  if (runtime != nullptr && runtime[0] == '/') return std::filesystem::path(runtime);
  return private_temporary_folder();
}

base::Result<std::filesystem::path> runtime_file(const std::string& name) {
  // Each of these would leave the folder or name no file, so a result always sits directly inside
  // the folder.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return base::fail("not a file name: " + name);
  }
  auto folder = user_runtime_folder();
  if (!folder) return folder;
  return *folder / name;
}

}  // namespace zolva::platform::gtk
