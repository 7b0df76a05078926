/*
 * Tells a downloaded package's kind from its leading bytes: package_kind tries the ZIP signatures
 * first on both systems, then only the given system's installer signatures, so the same bytes can
 * be accepted on one system and refused on the other.
 */
#include "shell/update/update_package.hpp"

#include <algorithm>
#include <array>

namespace zolva::shell {

namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  // Each prefix char is converted to uint8_t before comparing, so bytes above 0x7F, which a plain
  // char may hold as negative, still match.
  return bytes.size() >= prefix.size() &&
         std::ranges::equal(bytes.first(prefix.size()), prefix, {}, {},
                            [](char c) { return static_cast<std::uint8_t>(c); });
}

bool is_zip(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  constexpr std::array kSignatures = {"PK\x03\x04"sv, "PK\x05\x06"sv, "PK\x07\x08"sv,
                                      "PK00PK\x03\x04"sv};
  return std::ranges::any_of(
      kSignatures, [&](std::string_view signature) { return starts_with(bytes, signature); });
}

base::Result<PackageKind> windows_kind(std::span<const std::uint8_t> package) {
  if (starts_with(package, "MZ")) return PackageKind::nsis;
  if (starts_with(package, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return PackageKind::msi;
  return base::fail("invalid updater binary format");
}

base::Result<PackageKind> linux_kind(std::span<const std::uint8_t> package) {
  // The literal is split because a hex escape takes every following hex digit, so in one string
  // the E would be swallowed into the escape.
  if (starts_with(package,
                  "\x7F"
                  "ELF") ||
      starts_with(package, "#!"))
    return PackageKind::nsis;
  return base::fail("invalid updater binary format");
}

}  // namespace

// Exact and case-sensitive: "Windows" or an empty name give linux.
PackageSystem package_system(std::string_view os_name) {
  return os_name == "windows" ? PackageSystem::windows : PackageSystem::linux;
}

base::Result<PackageKind> package_kind(std::span<const std::uint8_t> package,
                                       PackageSystem system) {
  if (is_zip(package)) return PackageKind::archive;
  return system == PackageSystem::windows ? windows_kind(package) : linux_kind(package);
}

}  // namespace zolva::shell
