#pragma once
// Where a downloaded package is put on disk before its installer starts.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zolva::shell {

// Creates "<app>-<version>-updater-<6 random letters and digits>" (mode 0700) in the
// system's temporary folder (TMPDIR, else /tmp), made absolute. A name that exists is
// drawn again; after 65,536 attempts: "too many temporary files exist". Other failures:
// the I/O error's text, " at path " and the folder's path.
base::Result<std::filesystem::path> make_update_folder(std::string_view app_name,
                                                       std::string_view version);

// Writes `package` to a new file "<app>-<version>-installer.<extension>" in `folder`, or
// "<app>-<version>-installer" for an empty `extension`, executable by its owner, and answers
// its path; a file of that name must not exist yet. Errors: the I/O error's text; a file
// left half-written is removed.
base::Result<std::filesystem::path> write_installer_file(const std::filesystem::path& folder,
                                                         std::string_view app_name,
                                                         std::string_view version,
                                                         std::string_view extension,
                                                         std::span<const std::uint8_t> package);

// The first `count` bytes of the file at `path`, fewer when it is shorter. Errors: the I/O
// error's text.
base::Result<std::vector<std::uint8_t>> read_file_head(const std::filesystem::path& path,
                                                       std::size_t count);

// Fails with the I/O error's text when the system would not run the file at `path`: no
// permission to execute it, or a file system mounted without execution.
base::Result<void> check_executable(const std::filesystem::path& path);

// The text of an operating-system error as the updater reports it:
// "<the system's message> (os error <code>)", e.g. "Permission denied (os error 13)".
std::string os_error_text(int code);

}  // namespace zolva::shell
