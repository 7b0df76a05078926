#pragma once
// Where a downloaded package is put on disk before its installer starts.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "base/result.hpp"

namespace zolva::shell {

// Creates "<app>-<version>-updater-<6 random letters and digits>" (mode 0700) in the
// system's temporary folder (TMPDIR, else /tmp), made absolute. A name that exists is
// drawn again; after 65,536 attempts: "too many temporary files exist". Other failures:
// the I/O error's text, " at path " and the folder's path.
base::Result<std::filesystem::path> make_update_folder(std::string_view app_name,
                                                       std::string_view version);

// Writes `package` to a new file "<app>-<version>-installer.<extension>" in `folder` and
// answers its path; a file of that name must not exist yet. Errors: the I/O error's text;
// a file left half-written is removed.
base::Result<std::filesystem::path> write_installer_file(const std::filesystem::path& folder,
                                                         std::string_view app_name,
                                                         std::string_view version,
                                                         std::string_view extension,
                                                         std::span<const std::uint8_t> package);

}  // namespace zolva::shell
