/*
 * Puts the package on disk: make_update_folder creates a fresh private folder under the temporary
 * root, write_installer_file creates the installer inside it by exclusive creation, and
 * read_file_head and check_executable let the caller inspect that file before starting it. Every
 * failure text comes from os_error_text, so each reports the system's message with its code.
 */
#include "shell/update/update_package_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/random.hpp"

namespace zolva::shell {

namespace {

constexpr int kMaxFolderAttempts = 65536;
constexpr std::size_t kRandomLength = 6;

std::string random_suffix() {
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // The largest multiple of the alphabet's size below 256: bytes above it would favour
  // the first letters.
  constexpr unsigned kLimit = 256 / kAlphabet.size() * kAlphabet.size();
  std::string suffix;
  while (suffix.size() < kRandomLength) {
    // Draws six bytes per round and keeps only those below the limit (256 / 62 * 62 = 248), so a
    // byte of 70 becomes kAlphabet[70 % 62] = 'I' while 250 is dropped; rounds repeat until six
    // characters are kept, and surplus bytes of the last round are ignored.
    for (const std::byte b : base::random_bytes<kRandomLength>()) {
      const auto value = std::to_integer<unsigned>(b);
      if (value < kLimit && suffix.size() < kRandomLength)
        suffix += kAlphabet[value % kAlphabet.size()];
    }
  }
  return suffix;
}

// TMPDIR, else /tmp, as the system names it; whether it exists shows when the folder is made.
base::Result<std::filesystem::path> temporary_root() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::error_code error;
  // An empty TMPDIR counts as unset; a relative one is made absolute against the current
  // directory, so the returned path stays valid if the directory changes later.
  std::filesystem::path root =
      std::filesystem::absolute(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp", error);
  if (error) return base::fail(os_error_text(error.value()));
  return root;
}

// Writes all of `bytes`, going on after interrupted or partial writes.
bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // Without this a zero-byte write would leave bytes unchanged and loop forever; EIO gives the
    // caller an errno to report.
    if (written == 0) errno = EIO;  // no progress and no reason given
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

base::Result<std::filesystem::path> make_update_folder(std::string_view app_name,
                                                       std::string_view version) {
  auto root = ZOLVA_TRY(temporary_root());
  const std::string prefix = std::string(app_name) + "-" + std::string(version) + "-updater-";
  for (int attempt = 0; attempt < kMaxFolderAttempts; ++attempt) {
    std::filesystem::path folder = root / (prefix + random_suffix());
    // mkdir fails with EEXIST rather than reuse an existing folder, so a name already taken, by
    // chance or by another process, is simply redrawn; mode 0700 keeps the folder to its owner.
    if (mkdir(folder.c_str(), 0700) == 0) return folder;
    if (errno != EEXIST) return base::fail(os_error_text(errno) + " at path " + folder.string());
  }
  return base::fail("too many temporary files exist");
}

base::Result<std::filesystem::path> write_installer_file(const std::filesystem::path& folder,
                                                         std::string_view app_name,
                                                         std::string_view version,
                                                         std::string_view extension,
                                                         std::span<const std::uint8_t> package) {
  std::string name = std::string(app_name) + "-" + std::string(version) + "-installer";
  if (!extension.empty()) name += "." + std::string(extension);
  const std::filesystem::path path = folder / name;
  // Executable by its owner: the platform starts the installer as a program.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
  if (fd < 0) return base::fail(os_error_text(errno));
  const bool written = write_all(fd, package);
  // errno is saved before close, which may overwrite it, so a write failure is reported with its
  // own cause; when only close fails, its errno is used instead.
  const int write_error = errno;
  const bool closed = close(fd) == 0;
  if (written && closed) return path;
  const int error = written ? errno : write_error;
  unlink(path.c_str());
  return base::fail(os_error_text(error));
}

base::Result<std::vector<std::uint8_t>> read_file_head(const std::filesystem::path& path,
                                                       std::size_t count) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return base::fail(os_error_text(errno));
  std::vector<std::uint8_t> head(count);
  std::size_t got = 0;
  while (got < count) {
    const ssize_t read_now = read(fd, head.data() + got, count - got);
    if (read_now < 0 && errno == EINTR) continue;
    if (read_now < 0) {
      const int error = errno;
      close(fd);
      return base::fail(os_error_text(error));
    }
    // End of file ends the loop early, and the vector is shrunk to the bytes read, so a count of 0
    // or an empty file gives an empty result.
    if (read_now == 0) break;
    got += static_cast<std::size_t>(read_now);
  }
  close(fd);
  head.resize(got);
  return head;
}

base::Result<void> check_executable(const std::filesystem::path& path) {
  if (access(path.c_str(), X_OK) != 0) return base::fail(os_error_text(errno));
  return {};
}

std::string os_error_text(int code) {
  // strerror_r's GNU form: it answers a pointer, not always into the buffer.
  char buffer[256];
  const char* message = strerror_r(code, buffer, sizeof buffer);
  return std::string(message) + " (os error " + std::to_string(code) + ")";
}

}  // namespace zolva::shell
