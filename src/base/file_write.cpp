/*
 * Replaces a file's contents through a sibling ".new" file: it creates the parent folders, writes
 * and fsyncs the temporary file, then renames it over the target. On a write or rename failure the
 * temporary file is removed, and the error names the path and the OS reason.
 */
#include "base/file_write.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zolva::base {

namespace {

Error os_error(const std::string& what, const std::filesystem::path& path) {
  return Error{what + " " + path.string() + ": " + std::strerror(errno)};
}

bool write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    // Partial writes resume after the bytes already written, and EINTR retries the call.
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

Result<void> write_file_replacing(const std::filesystem::path& path, std::string_view content) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return fail("cannot create " + path.parent_path().string() + ": " + error.message());

  std::filesystem::path temporary = path;
  temporary += ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::unexpected(os_error("cannot create", temporary));
  const bool written = write_all(fd, content) && ::fsync(fd) == 0;
  // errno is captured before close and unlink, so their own errors cannot replace the one being
  // reported.
  const Error write_error = os_error("cannot write", temporary);
  ::close(fd);
  if (!written) {
    ::unlink(temporary.c_str());
    return std::unexpected(write_error);
  }
  // POSIX rename replaces an existing target in one step, so readers see either the old contents
  // or the new ones.
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const Error rename_error = os_error("cannot replace", path);
    ::unlink(temporary.c_str());
    return std::unexpected(rename_error);
  }
  return {};
}

}  // namespace zolva::base
