/*
 * Checks package_kind and installer_start_result in their form without a system argument. Here
 * package_kind only recognises the archive, nsis and msi starts, and any other bytes give the
 * single fixed error. installer_start_result maps launch codes to the same texts as the per-system
 * version, with codes above 32 counting as a start.
 */
#include "shell/update_package.hpp"

#include <gtest/gtest.h>

#include "shell/installer_start.hpp"

namespace zolva::shell {
namespace {

// Copies the view into bytes. The length comes from the sv literal, so embedded zeros such as the
// one in "MZ\x90\x00\x03" survive.
std::vector<std::uint8_t> bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// There are no ELF or "#!" rows here: without a system argument only three kinds exist. Bytes
// after a recognised start are ignored, while a truncated start, lower case or plain text is
// refused. The "PK00PK" rows show that what follows the first pair decides the result, not the
// mere presence of a second "PK".
TEST(PackageKind, ToldByTheFirstBytes) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view data;
    std::optional<PackageKind> kind;  // none: "invalid updater binary format"
  };
  const Case cases[] = {
      {"PK\x03\x04rest"sv, PackageKind::archive},
      {"PK\x05\x06"sv, PackageKind::archive},  // an empty archive
      {"PK\x07\x08"sv, PackageKind::archive},
      {"PK00PK\x03\x04"sv, PackageKind::archive},
      {"MZ"sv, PackageKind::nsis},
      {"MZ\x90\x00\x03"sv, PackageKind::nsis},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, PackageKind::msi},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00"sv, PackageKind::msi},
      {""sv, std::nullopt},
      {"M"sv, std::nullopt},
      {"PK\x03"sv, std::nullopt},
      {"PK\x03\x05"sv, std::nullopt},
      {"PK00PK\x05\x06"sv, std::nullopt},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A"sv, std::nullopt},
      {"mz lower case"sv, std::nullopt},
      {"Zolva 1.2.0 release notes\n"sv, std::nullopt},
      {"<!DOCTYPE html>"sv, std::nullopt},
  };
  for (const Case& c : cases) {
    auto kind = package_kind(bytes(c.data));
    if (c.kind) {
      ASSERT_TRUE(kind.has_value()) << c.data;
      EXPECT_EQ(*kind, *c.kind) << c.data;
    } else {
      // ASSERT stops the row before error() is read from an engaged result.
      ASSERT_FALSE(kind.has_value()) << c.data;
      EXPECT_EQ(kind.error().text, "invalid updater binary format");
    }
  }
}

// Codes 33 and 42 count as started. At or below 32, five codes give system texts with "(os error
// N)", 27 and 31 share one text, 28 to 30 share another, and unlisted codes such as 1, 4, 25 and
// -1 fall back to "ShellExecuteW failed with code N".
TEST(InstallerStartResult, AboveThirtyTwoRunsOtherwiseTheReason) {
  struct Case {
    int code;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {33, std::nullopt},
      {42, std::nullopt},
      {0, "the system is out of memory or resources"},
      {2, "The system cannot find the file specified. (os error 2)"},
      {3, "The system cannot find the path specified. (os error 3)"},
      {5, "Access is denied. (os error 5)"},
      {8, "Not enough memory resources are available to process this command. (os error 8)"},
      {11, "An attempt was made to load a program with an incorrect format. (os error 11)"},
      {26, "a sharing violation occurred"},
      {27, "no application is associated with the installer"},
      {31, "no application is associated with the installer"},
      {28, "the DDE transaction failed"},
      {29, "the DDE transaction failed"},
      {30, "the DDE transaction failed"},
      {32, "the specified DLL was not found"},
      {1, "ShellExecuteW failed with code 1"},
      {4, "ShellExecuteW failed with code 4"},
      {25, "ShellExecuteW failed with code 25"},
      {-1, "ShellExecuteW failed with code -1"},
  };
  for (const Case& c : cases) {
    auto result = installer_start_result(c.code);
    if (c.error) {
      ASSERT_FALSE(result.has_value()) << c.code;
      EXPECT_EQ(result.error().text, *c.error) << c.code;
    } else {
      EXPECT_TRUE(result.has_value()) << c.code;
    }
  }
}

}  // namespace
}  // namespace zolva::shell
