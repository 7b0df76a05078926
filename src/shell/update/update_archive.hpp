#pragma once
// Update packages delivered as ZIP archives: unpacked into the update's own folder, and
// the installer found among what they held.
#include <cstdint>
#include <filesystem>
#include <span>

#include "base/result.hpp"
#include "shell/update/update_package.hpp"

namespace zolva::shell {

// Unpacks every entry of the ZIP archive `archive` into `folder` (which the caller has
// just made, empty). Nothing is ever written outside `folder`: before anything is
// written, an archive is refused whole when an entry's name is absolute (leading "/" or
// "\", or a drive like "C:"), has a ".." part (with "/" or "\" as separators), or the
// entry is a symbolic link: "unsafe entry in archive: <name>". A damaged archive fails
// with libzip's text (for example "Not a zip archive"); files that cannot be written with
// the I/O error's text.
base::Result<void> extract_archive(std::span<const std::uint8_t> archive,
                                   const std::filesystem::path& folder);

// The first regular file directly in `folder`, in the order the file system lists it,
// whose extension is exactly "exe" or "msi" (Windows) or "run" (Linux). Error: "binary for
// the current target not found in the archive", or the I/O error's text when the folder
// cannot be read.
base::Result<std::filesystem::path> find_installer(const std::filesystem::path& folder,
                                                   PackageSystem system);

}  // namespace zolva::shell
