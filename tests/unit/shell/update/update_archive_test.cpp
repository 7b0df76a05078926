/*
 * Tests extract_archive, which unpacks zip bytes into a folder, and find_installer, which looks in
 * that folder's top level for a file whose extension suits the package system. Archives are
 * written with the test zip writer into temporary folders. The fixture gives each test an empty
 * extract folder inside its own work folder. A failed extraction must leave the folder empty and
 * report either the offending entry's name or the zip reader's own message.
 */
#include "shell/update/update_archive.hpp"

#include <gtest/gtest.h>

#include "../../../support/minisign_key.hpp"
#include "../../../support/temp_folder.hpp"
#include "../../../support/zip_writer.hpp"

namespace zolva::shell {
namespace {

using test::ZipEntry;

// Writes the archive as package.zip inside the given temporary folder and returns its bytes, which
// is the form extract_archive takes.
std::vector<std::uint8_t> make_zip(const test::TempFolder& temp,
                                   const std::vector<ZipEntry>& entries) {
  return test::make_zip(temp.path() / "package.zip", entries);
}

class UpdateArchiveTest : public ::testing::Test {
 protected:
  // The extract folder sits inside work_, so tests can check that nothing landed in work_ itself.
  std::filesystem::path folder() const { return work_.path() / "extract"; }
  // Extraction targets an existing empty directory. folder_is_empty also needs the folder to
  // exist.
  void SetUp() override { std::filesystem::create_directory(folder()); }
  bool folder_is_empty() const { return std::filesystem::is_empty(folder()); }

  test::TempFolder work_;
};

TEST_F(UpdateArchiveTest, ExtractsEverythingAndFindsTheInstaller) {
  // Each entry covers one rule. "empty/" must become a directory. "./data\\inner.bin" shows that a
  // leading "./" is dropped and a backslash counts as a separator, so the file lands at
  // data/inner.bin.
  const auto zip = make_zip(work_, {{"notes/readme.txt", "hello"},
                                    {"empty/", ""},
                                    {"Zolva-setup.exe", "MZ installer"},
                                    {"./data\\inner.bin", "x"}});
  ASSERT_TRUE(extract_archive(zip, folder()).has_value());
  EXPECT_EQ(test::read_text_file(folder() / "notes/readme.txt"), "hello");
  EXPECT_TRUE(std::filesystem::is_directory(folder() / "empty"));
  EXPECT_EQ(test::read_text_file(folder() / "data/inner.bin"), "x");
  auto installer = find_installer(folder(), PackageSystem::windows);
  ASSERT_TRUE(installer.has_value()) << installer.error().text;
  EXPECT_EQ(*installer, folder() / "Zolva-setup.exe");
  EXPECT_EQ(test::read_text_file(*installer), "MZ installer");
}

TEST_F(UpdateArchiveTest, InstallerMustLieAtTheTopWithAnExactExtension) {
  constexpr auto kWindows = PackageSystem::windows;
  constexpr auto kLinux = PackageSystem::linux;
  struct Case {
    std::string name;
    PackageSystem system;
    std::vector<ZipEntry> entries;
    std::optional<std::string> found;  // none: not found
  };
  // Windows accepts .exe and .msi, and Linux accepts .run. The extension must match in case. A
  // name that is only an extension does not count, and neither do nested files or directories with
  // installer names. An extension only as a prefix, as in setup.exe.txt, or a longer one such as
  // .msix is not accepted.
  const Case cases[] = {
      {"msi", kWindows, {{"a.txt", "t"}, {"Zolva.msi", "m"}}, "Zolva.msi"},
      {"run", kLinux, {{"setup.exe", "x"}, {"setup.run", "x"}}, "setup.run"},
      {"Linux installer on Windows", kWindows, {{"setup.run", "x"}}, std::nullopt},
      {"Windows installers on Linux", kLinux, {{"setup.exe", "x"}, {"a.msi", "x"}}, std::nullopt},
      {"upper case extension", kWindows, {{"SETUP.EXE", "x"}}, std::nullopt},
      {"upper case extension", kLinux, {{"SETUP.RUN", "x"}}, std::nullopt},
      {"dot file", kWindows, {{".exe", "x"}}, std::nullopt},
      {"nested", kWindows, {{"bin/setup.exe", "x"}}, std::nullopt},
      {"nested", kLinux, {{"bin/setup.run", "x"}}, std::nullopt},
      {"folder named like one", kLinux, {{"setup.run/", ""}}, std::nullopt},
      {"other extension", kWindows, {{"setup.exe.txt", "x"}, {"setup.msix", "x"}}, std::nullopt},
      {"empty archive", kLinux, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh folder, so files from earlier cases cannot be found.
    test::TempFolder temp;
    ASSERT_TRUE(extract_archive(make_zip(temp, c.entries), temp.path()).has_value()) << c.name;
    auto installer = find_installer(temp.path(), c.system);
    if (c.found) {
      ASSERT_TRUE(installer.has_value()) << c.name;
      EXPECT_EQ(*installer, temp.path() / *c.found) << c.name;
    } else {
      ASSERT_FALSE(installer.has_value()) << c.name;
      EXPECT_EQ(installer.error().text, "binary for the current target not found in the archive");
    }
  }
}

TEST_F(UpdateArchiveTest, RefusesEntriesOutsideTheFolderWritingNothing) {
  // Each entry name would reach outside the extract folder: through "..", an absolute or rooted
  // path, either separator, or a drive letter.
  for (const ZipEntry& hostile : std::vector<ZipEntry>{{"../evil.exe", "x"},
                                                       {"a/../../evil.exe", "x"},
                                                       {"..", "x"},
                                                       {"/tmp/evil.exe", "x"},
                                                       {"\\evil.exe", "x"},
                                                       {"a\\..\\..\\evil.exe", "x"},
                                                       {"C:evil.exe", "x"},
                                                       {"C:\\evil.exe", "x"},
                                                       {"link.exe", "/etc/passwd", true}}) {
    // The bad entry sits between two ordinary ones. Even first.txt, which comes before it, must
    // not be left in the folder.
    const auto zip = make_zip(work_, {{"first.txt", "1"}, hostile, {"setup.exe", "MZ"}});
    auto extracted = extract_archive(zip, folder());
    ASSERT_FALSE(extracted.has_value()) << hostile.name;
    EXPECT_EQ(extracted.error().text, "unsafe entry in archive: " + hostile.name);
    EXPECT_TRUE(folder_is_empty()) << hostile.name;
    // The parent folder must not get the escaped file either.
    EXPECT_FALSE(std::filesystem::exists(work_.path() / "evil.exe"));
  }
}

TEST_F(UpdateArchiveTest, DamagedArchiveGivesTheReadersText) {
  // These bytes are not a valid archive. The message expected is the reader's own text, passed
  // through unchanged.
  const std::string_view garbage = "PK\x03\x04 not really an archive";
  auto extracted =
      extract_archive(std::vector<std::uint8_t>(garbage.begin(), garbage.end()), folder());
  ASSERT_FALSE(extracted.has_value());
  EXPECT_EQ(extracted.error().text, "Not a zip archive");
  EXPECT_TRUE(folder_is_empty());

  auto zip = make_zip(work_, {{"setup.exe", std::string(1000, 'a')}});
  zip.resize(zip.size() - 10);  // the central directory's end is cut off
  auto truncated = extract_archive(zip, folder());
  ASSERT_FALSE(truncated.has_value());
  // Only a non-empty message is required here, because its wording comes from the reader.
  EXPECT_FALSE(truncated.error().text.empty());
}

}  // namespace
}  // namespace zolva::shell
