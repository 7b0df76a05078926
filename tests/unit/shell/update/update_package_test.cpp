/*
 * Checks two functions of the update path that touch no files. package_kind sorts downloaded bytes
 * into a package kind by their leading bytes and the target system, or gives a single fixed error.
 * installer_start_result turns an integer launch code into success or an error text. Each test
 * walks a table of cases and streams the case's input into any failure message, so the failing row
 * can be found.
 */
#include "shell/update/update_package.hpp"

#include <gtest/gtest.h>

#include "shell/update/installer_start.hpp"

namespace zolva::shell {
namespace {

// Copies the view's characters into the byte vector that package_kind takes. The view's length
// comes from the sv literal, so embedded zeros such as the one in "MZ\x90\x00\x03" are kept.
std::vector<std::uint8_t> bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// The same bytes can be accepted on one system and refused on the other. "MZ..." gives nsis on
// windows and an error on linux, while the "\x7F" "ELF" and "#!" rows give nsis only on linux. The
// archive rows pass on both systems. The rows also show the other rules: bytes after a recognised
// start are ignored, and a truncated start, a leading blank or lower case is refused.
TEST(PackageKind, ToldByTheFirstBytesAmongTheSystemsOwnKinds) {
  using namespace std::string_view_literals;
  constexpr auto kWindows = PackageSystem::windows;
  constexpr auto kLinux = PackageSystem::linux;
  struct Case {
    std::string_view data;
    PackageSystem system;
    std::optional<PackageKind> kind;  // none: "invalid updater binary format"
  };
  // The ELF literals are split as "\x7F" "ELF" because a hex escape keeps taking hex digits, and E
  // is one. Written as one literal, the E would be swallowed into the escape.
  const Case cases[] = {
      {"PK\x03\x04rest"sv, kWindows, PackageKind::archive},
      {"PK\x03\x04rest"sv, kLinux, PackageKind::archive},
      {"PK\x05\x06"sv, kLinux, PackageKind::archive},  // an empty archive
      {"PK\x07\x08"sv, kWindows, PackageKind::archive},
      {"PK00PK\x03\x04"sv, kLinux, PackageKind::archive},
      {"MZ"sv, kWindows, PackageKind::nsis},
      {"MZ\x90\x00\x03"sv, kWindows, PackageKind::nsis},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, kWindows, PackageKind::msi},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00"sv, kWindows, PackageKind::msi},
      {"\x7F"
       "ELF\x02\x01"sv,
       kLinux, PackageKind::nsis},
      {"#!/bin/sh\n"sv, kLinux, PackageKind::nsis},
      {"#!"sv, kLinux, PackageKind::nsis},
      // The other system's kinds.
      {"MZ\x90\x00\x03"sv, kLinux, std::nullopt},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, kLinux, std::nullopt},
      {"\x7F"
       "ELF\x02\x01"sv,
       kWindows, std::nullopt},
      {"#!/bin/sh\n"sv, kWindows, std::nullopt},
      // Neither system's.
      {""sv, kLinux, std::nullopt},
      {""sv, kWindows, std::nullopt},
      {"M"sv, kWindows, std::nullopt},
      {"#"sv, kLinux, std::nullopt},
      {"\x7F"
       "EL"sv,
       kLinux, std::nullopt},
      {"\x7F"
       "elf"sv,
       kLinux, std::nullopt},
      {" #!/bin/sh"sv, kLinux, std::nullopt},
      {"PK\x03"sv, kLinux, std::nullopt},
      {"PK\x03\x05"sv, kWindows, std::nullopt},
      {"PK00PK\x05\x06"sv, kWindows, std::nullopt},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A"sv, kWindows, std::nullopt},
      {"mz lower case"sv, kWindows, std::nullopt},
      {"Zolva 1.2.0 release notes\n"sv, kLinux, std::nullopt},
      {"<!DOCTYPE html>"sv, kWindows, std::nullopt},
  };
  for (const Case& c : cases) {
    // Only feeds the failure messages, which print 1 or 0 to tell which system the row targeted.
    const bool on_linux = c.system == kLinux;
    auto kind = package_kind(bytes(c.data), c.system);
    if (c.kind) {
      // ASSERT rather than EXPECT, because the next line dereferences kind and must not run when
      // it is empty.
      ASSERT_TRUE(kind.has_value()) << c.data << " " << on_linux;
      EXPECT_EQ(*kind, *c.kind) << c.data << " " << on_linux;
    } else {
      ASSERT_FALSE(kind.has_value()) << c.data << " " << on_linux;
      // Every refusal carries this one text, whatever the reason the bytes were rejected.
      EXPECT_EQ(kind.error().text, "invalid updater binary format");
    }
  }
}

// Codes above 32 count as started; the rows 33 and 42 show this. At or below 32, the codes 2, 3,
// 5, 8 and 11 give system texts ending in "(os error N)". 27 and 31 share one text, 28 to 30 share
// another, and 0, 26 and 32 have their own. Every other code, including 1, 4, 25 and -1, falls
// back to "ShellExecuteW failed with code N".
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
