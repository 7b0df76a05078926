#pragma once
// What kind of package the update feed delivered, told by its first bytes.
#include <cstdint>
#include <span>

#include "base/result.hpp"

namespace zolva::shell {

enum class PackageKind {
  archive,  // a ZIP archive holding the installer
  nsis,     // an executable installer ("MZ")
  msi,      // a Windows Installer package (compound file)
};

// ZIP: "PK" followed by 3 and 4, 5 and 6, or 7 and 8, or the 8 bytes "PK00PK" 3 4;
// "MZ"; D0 CF 11 E0 A1 B1 1A E1. Anything else, an empty package included, fails with
// "invalid updater binary format".
base::Result<PackageKind> package_kind(std::span<const std::uint8_t> package);

}  // namespace zolva::shell
