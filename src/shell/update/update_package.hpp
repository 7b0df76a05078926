#pragma once
// What kind of package the update feed delivered, told by its first bytes. Each system
// takes only installers it can start: a Windows program or MSI package is refused on Linux,
// and a Linux program on Windows, before anything is written. Safe on any thread.
#include <cstdint>
#include <span>
#include <string_view>

#include "base/result.hpp"

namespace zolva::shell {

// Whose installers an update package may hold.
enum class PackageSystem { windows, linux };

// "windows" for the operating-system name "windows", Linux's for every other.
PackageSystem package_system(std::string_view os_name);

enum class PackageKind {
  archive,  // a ZIP archive holding the installer
  nsis,     // an installer program started with the NSIS installer's parameters
  msi,      // a Windows Installer package (compound file)
};

// ZIP on both systems: "PK" followed by 3 and 4, 5 and 6, or 7 and 8, or the 8 bytes
// "PK00PK" 3 4. Windows: "MZ" (nsis); D0 CF 11 E0 A1 B1 1A E1 (msi). Linux: an ELF
// executable (7F "ELF") or a script starting with "#!" (nsis). Anything else, an empty
// package and the other system's kinds included, fails with "invalid updater binary format".
base::Result<PackageKind> package_kind(std::span<const std::uint8_t> package, PackageSystem system);

}  // namespace zolva::shell
