/*
 * Tells a package's kind by comparing its first bytes with fixed signatures. ZIP signatures are
 * tried first, then the executable mark, then the compound-file mark.
 */
#include "shell/update_package.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace zolva::shell {

namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  // A prefix longer than the data never matches, so an empty or short package fails every test.
  // Each char is converted to uint8, so bytes such as 0xD0 compare by value rather than as
  // negative chars.
  return bytes.size() >= prefix.size() &&
         std::ranges::equal(bytes.first(prefix.size()), prefix, {}, {},
                            [](char c) { return static_cast<std::uint8_t>(c); });
}

bool is_zip(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  // string_view literals keep each signature's exact length. The fourth is eight bytes and starts
  // with the same two bytes as the others.
  constexpr std::array kSignatures = {"PK\x03\x04"sv, "PK\x05\x06"sv, "PK\x07\x08"sv,
                                      "PK00PK\x03\x04"sv};
  return std::ranges::any_of(
      kSignatures, [&](std::string_view signature) { return starts_with(bytes, signature); });
}

}  // namespace

base::Result<PackageKind> package_kind(std::span<const std::uint8_t> package) {
  if (is_zip(package)) return PackageKind::archive;
  if (starts_with(package, "MZ")) return PackageKind::nsis;
  if (starts_with(package, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return PackageKind::msi;
  return base::fail("invalid updater binary format");
}

}  // namespace zolva::shell
