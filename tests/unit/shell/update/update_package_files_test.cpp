/*
 * Tests the file steps of an update. make_update_folder makes a new owner-only folder under
 * TMPDIR, named from the app name and version. write_installer_file creates the installer file
 * there and never overwrites one. read_file_head and check_executable inspect the result. Failures
 * carry the system message with its error number, such as "(os error 2)". TMPDIR and the working
 * directory are process-wide, so the tests that change them restore them before finishing.
 */
#include "shell/update/update_package_files.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "../../../support/minisign_key.hpp"
#include "../../../support/temp_folder.hpp"
#include "../../../support/update_folder_name.hpp"

namespace zolva::shell {
namespace {

// Points TMPDIR somewhere else for one test.
class ScopedTmpdir {
 public:
  // Keeps any earlier TMPDIR so the destructor can put it back, or unset the variable if none was
  // set.
  explicit ScopedTmpdir(const std::string& value) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    setenv("TMPDIR", value.c_str(), 1);
  }
  ~ScopedTmpdir() {
    if (old_) {
      setenv("TMPDIR", old_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

 private:
  std::optional<std::string> old_;
};

const std::vector<std::uint8_t> kPackage{'M', 'Z', 0, 1, 2};

TEST(MakeUpdateFolder, NewPrivateFolderInTheTemporaryFolder) {
  test::TempFolder temp;
  ScopedTmpdir tmpdir(temp.path().string());
  auto first = make_update_folder("Zolva", "1.2.0");
  // Two calls with the same name and version must still give different folders.
  auto second = make_update_folder("Zolva", "1.2.0");
  ASSERT_TRUE(first.has_value()) << first.error().text;
  ASSERT_TRUE(second.has_value()) << second.error().text;
  EXPECT_NE(*first, *second);
  for (const auto& folder : {*first, *second}) {
    EXPECT_EQ(folder.parent_path(), temp.path());
    EXPECT_TRUE(test::is_update_folder_name(folder.filename().string(), "Zolva-1.2.0")) << folder;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Owner read, write and execute only, with no group or other bits.
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
  }
}

TEST(MakeUpdateFolder, RelativeTemporaryFolderIsMadeAbsolute) {
  test::TempFolder temp;
  std::filesystem::create_directory(temp.path() / "rel");
  const auto old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(temp.path());
  ScopedTmpdir tmpdir("rel");
  auto folder = make_update_folder("Zolva", "1.2.0");
  // The working directory is restored right after the call, before any ASSERT can return early and
  // leave it changed.
  std::filesystem::current_path(old_cwd);
  ASSERT_TRUE(folder.has_value()) << folder.error().text;
  EXPECT_TRUE(folder->is_absolute());
  EXPECT_EQ(folder->parent_path(), temp.path() / "rel");
}

TEST(MakeUpdateFolder, FailureNamesThePath) {
  test::TempFolder temp;
  ScopedTmpdir tmpdir((temp.path() / "missing").string());
  auto folder = make_update_folder("Zolva", "1.2.0");
  ASSERT_FALSE(folder.has_value());
  // TMPDIR names a folder that does not exist. Only the path up to "-updater-" is compared,
  // because the rest of the folder name differs on each call.
  EXPECT_TRUE(
      folder.error().text.starts_with("No such file or directory (os error 2) at path " +
                                      (temp.path() / "missing/Zolva-1.2.0-updater-").string()))
      << folder.error().text;
}

TEST(WriteInstallerFile, WritesANewFileOnly) {
  test::TempFolder temp;
  auto path = write_installer_file(temp.path(), "Zolva", "1.2.0", "exe", kPackage);
  ASSERT_TRUE(path.has_value()) << path.error().text;
  // The file name is <name>-<version>-installer.<extension>.
  EXPECT_EQ(*path, temp.path() / "Zolva-1.2.0-installer.exe");
  const std::string written = test::read_text_file(*path);
  EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), kPackage);

  // A second write to the same name fails with the file-exists error rather than replacing the
  // file. A missing folder gives the no-such-file error.
  auto again = write_installer_file(temp.path(), "Zolva", "1.2.0", "exe", kPackage);
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().text, "File exists (os error 17)");

  auto nowhere = write_installer_file(temp.path() / "gone", "Zolva", "1.2.0", "msi", kPackage);
  ASSERT_FALSE(nowhere.has_value());
  EXPECT_EQ(nowhere.error().text, "No such file or directory (os error 2)");

  auto plain = write_installer_file(temp.path(), "Zolva", "1.2.0", "", kPackage);
  ASSERT_TRUE(plain.has_value()) << plain.error().text;
  // An empty extension gives no trailing dot.
  EXPECT_EQ(*plain, temp.path() / "Zolva-1.2.0-installer");
  // The file is created with owner read, write and execute, which is why check_executable passes
  // on it.
  EXPECT_EQ(std::filesystem::status(*plain).permissions(), std::filesystem::perms::owner_all);
  EXPECT_TRUE(check_executable(*plain).has_value());
}

TEST(InstallerFileChecks, ReadTheHeadAndTheRightToRun) {
  test::TempFolder temp;
  const auto path = temp.path() / "installer";
  test::write_file(path, kPackage);
  EXPECT_EQ(read_file_head(path, 2), (std::vector<std::uint8_t>{'M', 'Z'}));
  // A file shorter than the count asked for returns what it has, not an error.
  EXPECT_EQ(read_file_head(path, 8), kPackage);  // shorter than asked
  EXPECT_EQ(read_file_head(temp.path() / "gone", 8).error().text,
            "No such file or directory (os error 2)");

  // Not even the owner may run it; nor may anyone, root included.
  std::filesystem::permissions(
      path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(check_executable(path).error().text, "Permission denied (os error 13)");
}

}  // namespace
}  // namespace zolva::shell
