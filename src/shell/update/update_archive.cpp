/*
 * Unpacks an update archive held in memory into a folder through a dynamically loaded zip library,
 * then looks for the installer in that folder. extract_archive opens the bytes, checks every
 * entry's name and type before writing anything, then writes the entries in archive order and
 * stops at the first failure. The RAII closers release the archive, each open entry and each file
 * descriptor on every return path. find_installer picks a file by extension for the package
 * system.
 */
#include "shell/update/update_archive.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/update/update_package_files.hpp"
#include "shell/update/zip_library.hpp"

namespace zolva::shell {

namespace {

struct ArchiveCloser {
  const ZipLibrary* zip;
  // discard releases a read-only archive without writing anything back.
  void operator()(zip_t* archive) const { zip->discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
  const ZipLibrary* zip;
  void operator()(zip_file_t* entry) const { zip->fclose(entry); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

struct FdCloser {
  int fd;
  // Closes the descriptor on every return from write_entry, whether the copy ended or failed.
  ~FdCloser() { close(fd); }
};

// The archive reads directly from `bytes`, and extract_archive uses it only while the span it
// received is alive.
base::Result<Archive> open_archive(const ZipLibrary& zip, std::span<const std::uint8_t> bytes) {
  zip_error_t error;
  zip.error_init(&error);
  zip_source_t* source = zip.source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source == nullptr ? nullptr : zip.open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    zip.source_free(source);  // accepts null
    // The error text is copied into a std::string before error_fini releases the error.
    std::string text = zip.error_strerror(&error);
    zip.error_fini(&error);
    return base::fail(std::move(text));
  }
  zip.error_fini(&error);
  return Archive(archive, ArchiveCloser{&zip});
}

// Parts of an entry name, with both separators the archive's makers use.
std::vector<std::string_view> name_parts(std::string_view name) {
  // Example: "a/b\\c" gives "a", "b", "c"; "a/" gives "a" and an empty last part; "" gives one
  // empty part.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = name.find_first_of("/\\", start);
    parts.push_back(name.substr(start, end - start));
    // substr clamps the length when end is npos, so the last part runs to the end of the name.
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool is_symbolic_link(const ZipLibrary& zip, zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip.file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) {
    return false;
  }
  // For entries made on Unix, the upper 16 bits of the external attributes hold the file mode;
  // entries whose attributes cannot be read are treated as not links.
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// A Windows drive ("C:", "C:\\x", "C:x"), which would leave the folder there.
bool starts_with_drive(std::string_view name) {
  // Reads name[0] before the size check, so the name must not be empty; is_safe_name tests that
  // first.
  const auto letter = static_cast<unsigned char>(name[0]);
  return name.size() >= 2 && name[1] == ':' && std::isalpha(letter);
}

bool is_safe_name(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\' || starts_with_drive(name)) {
    return false;
  }
  // Only a part that is exactly ".." is refused: "a/../b" fails, "a/..b" passes.
  return std::ranges::none_of(name_parts(name), [](std::string_view part) { return part == ".."; });
}

base::Result<void> check_entries(const ZipLibrary& zip, zip_t* archive) {
  const zip_int64_t count = zip.get_num_entries(archive, 0);
  // Every entry is checked before any is written, so a refused archive leaves the folder
  // unchanged.
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip.get_name(archive, index, ZIP_FL_ENC_GUESS);
    // An entry without a name fails the whole archive with the library's error text.
    if (name == nullptr) return base::fail(zip.strerror(archive));
    if (!is_safe_name(name) || is_symbolic_link(zip, archive, index)) {
      return base::fail("unsafe entry in archive: " + std::string(name));
    }
  }
  return {};
}

// `name` under `folder`, with "\" read as a separator too.
std::filesystem::path target_path(const std::filesystem::path& folder, std::string_view name) {
  std::filesystem::path path = folder;
  for (const std::string_view part : name_parts(name)) {
    // Empty and "." parts are skipped: "./a//b" becomes folder/a/b.
    if (!part.empty() && part != ".") path /= part;
  }
  return path;
}

base::Result<void> write_entry(const ZipLibrary& zip, zip_t* archive, zip_uint64_t index,
                               const std::filesystem::path& path) {
  // EntryCloser closes the entry on every return below.
  Entry entry(zip.fopen_index(archive, index, 0), EntryCloser{&zip});
  if (!entry) return base::fail(zip.strerror(archive));
  // No symbolic link can exist in the fresh folder, and none is ever followed.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (fd < 0) return base::fail(os_error_text(errno));
  FdCloser closer{fd};
  // Copies in chunks of at most 64 KiB.
  std::array<char, 64 * 1024> buffer;
  while (true) {
    const zip_int64_t got = zip.fread(entry.get(), buffer.data(), buffer.size());
    if (got < 0) return base::fail(zip.file_strerror(entry.get()));
    // A read of 0 bytes marks the end of the entry and the success of the copy.
    if (got == 0) return {};
    // Loops over partial writes until all `got` bytes are on disk.
    for (zip_int64_t done = 0; done < got;) {
      const ssize_t written = write(fd, buffer.data() + done, static_cast<std::size_t>(got - done));
      // A write interrupted by a signal is retried.
      if (written < 0 && errno == EINTR) continue;
      // A write of 0 bytes is reported as EIO, since errno is not set then.
      if (written <= 0) return base::fail(os_error_text(written < 0 ? errno : EIO));
      done += written;
    }
  }
}

base::Result<void> extract_entry(const ZipLibrary& zip, zip_t* archive, zip_uint64_t index,
                                 const std::filesystem::path& folder) {
  // check_entries has already refused null names, so the name is not null here.
  const std::string_view name = zip.get_name(archive, index, ZIP_FL_ENC_GUESS);
  const std::filesystem::path path = target_path(folder, name);
  // A name ending in either separator is a folder entry, for which only the folder is created.
  const bool is_folder = name.ends_with('/') || name.ends_with('\\');
  std::error_code error;
  // Creates missing parent folders, since the archive need not list them as entries before their
  // files.
  std::filesystem::create_directories(is_folder ? path : path.parent_path(), error);
  if (error) return base::fail(os_error_text(error.value()));
  if (is_folder) return {};
  return write_entry(zip, archive, index, path);
}

}  // namespace

base::Result<void> extract_archive(std::span<const std::uint8_t> bytes,
                                   const std::filesystem::path& folder) {
  auto zip = ZOLVA_TRY(zip_library());
  auto archive = ZOLVA_TRY(open_archive(*zip, bytes));
  ZOLVA_TRY(check_entries(*zip, archive.get()));
  // A negative count from the library runs no iterations and reports success.
  const zip_int64_t count = zip->get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    auto extracted = extract_entry(*zip, archive.get(), static_cast<zip_uint64_t>(i), folder);
    // Files written before a failing entry remain in the folder.
    if (!extracted) return extracted;
  }
  return {};
}

base::Result<std::filesystem::path> find_installer(const std::filesystem::path& folder,
                                                   PackageSystem system) {
  const auto is_installer = [system](const std::string& extension) {
    // The comparison is case-sensitive, so ".EXE" does not match.
    if (system == PackageSystem::linux) return extension == ".run";
    return extension == ".exe" || extension == ".msi";
  };
  std::error_code error;
  // Only the top level of the folder is searched, not its subfolders.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::filesystem::path& path = it->path();
    // The first match in iteration order is returned, and that order is not specified.
    if (is_installer(path.extension().string()) && it->is_regular_file(error)) return path;
  }
  // An error while iterating or checking the file type is reported instead of "not found".
  if (error) return base::fail(os_error_text(error.value()));
  return base::fail("binary for the current target not found in the archive");
}

}  // namespace zolva::shell
