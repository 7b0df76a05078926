/*
 * Tests the file side of an update. make_update_folder creates a fresh owner-only folder in the
 * temporary folder, named from the app and the version. write_installer_file writes the package
 * into a folder under a fixed name and never replaces an existing file. ScopedTmpdir points TMPDIR
 * at a test-owned folder so the created folders land where the test can inspect them. Failures
 * keep the operating system's text with "(os error N)".
 */
#include "shell/update_package_files.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "../../support/minisign_key.hpp"
#include "../../support/temp_folder.hpp"
#include "../../support/update_folder_name.hpp"

namespace zolva::shell {
namespace {

// Points TMPDIR somewhere else for one test.
class ScopedTmpdir {
 public:
  // Remembers any earlier TMPDIR before replacing it; the third argument 1 lets setenv overwrite
  // an existing value.
  explicit ScopedTmpdir(const std::string& value) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    setenv("TMPDIR", value.c_str(), 1);
  }
  // Restores exactly the earlier state: the old value is put back, or the variable is removed when
  // none existed, so later tests see the original environment.
  ~ScopedTmpdir() {
    if (old_) {
      setenv("TMPDIR", old_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

 private:
  // Empty when TMPDIR was unset at construction.
  std::optional<std::string> old_;
};

const std::vector<std::uint8_t> kPackage{'M', 'Z', 0, 1, 2};

// Two calls with the same app and version give different folders, so each name carries a unique
// part after the "Zolva-1.2.0" prefix that is_update_folder_name checks. The permissions must be
// exactly owner_all.
TEST(MakeUpdateFolder, NewPrivateFolderInTheTemporaryFolder) {
  test::TempFolder temp;
  ScopedTmpdir tmpdir(temp.path().string());
  auto first = make_update_folder("Zolva", "1.2.0");
  auto second = make_update_folder("Zolva", "1.2.0");
  ASSERT_TRUE(first.has_value()) << first.error().text;
  ASSERT_TRUE(second.has_value()) << second.error().text;
  EXPECT_NE(*first, *second);
  for (const auto& folder : {*first, *second}) {
    EXPECT_EQ(folder.parent_path(), temp.path());
    EXPECT_TRUE(test::is_update_folder_name(folder.filename().string(), "Zolva-1.2.0")) << folder;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
  }
}

// "rel" is resolved against the working folder at the time of the call. The working folder is
// restored right after the call and before any ASSERT, so a failing check cannot leave it changed
// for later tests.
TEST(MakeUpdateFolder, RelativeTemporaryFolderIsMadeAbsolute) {
  test::TempFolder temp;
  std::filesystem::create_directory(temp.path() / "rel");
  const auto old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(temp.path());
  ScopedTmpdir tmpdir("rel");
  auto folder = make_update_folder("Zolva", "1.2.0");
  std::filesystem::current_path(old_cwd);
  ASSERT_TRUE(folder.has_value()) << folder.error().text;
  EXPECT_TRUE(folder->is_absolute());
  EXPECT_EQ(folder->parent_path(), temp.path() / "rel");
}

// When the parent is missing, the error names the attempted path:
// "<tmp>/missing/Zolva-1.2.0-updater-" followed by the unique part, which is why only the start is
// compared.
TEST(MakeUpdateFolder, FailureNamesThePath) {
  test::TempFolder temp;
  ScopedTmpdir tmpdir((temp.path() / "missing").string());
  auto folder = make_update_folder("Zolva", "1.2.0");
  ASSERT_FALSE(folder.has_value());
  EXPECT_TRUE(
      folder.error().text.starts_with("No such file or directory (os error 2) at path " +
                                      (temp.path() / "missing/Zolva-1.2.0-updater-").string()))
      << folder.error().text;
}

// The file is named "<app>-<version>-installer.<ext>" inside the given folder. A second write
// fails with "File exists (os error 17)" instead of replacing the file. A missing folder fails
// with the bare "No such file or directory" text, which, unlike make_update_folder's error, names
// no path.
TEST(WriteInstallerFile, WritesANewFileOnly) {
  test::TempFolder temp;
  auto path = write_installer_file(temp.path(), "Zolva", "1.2.0", "exe", kPackage);
  ASSERT_TRUE(path.has_value()) << path.error().text;
  EXPECT_EQ(*path, temp.path() / "Zolva-1.2.0-installer.exe");
  const std::string written = test::read_text_file(*path);
  EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), kPackage);

  auto again = write_installer_file(temp.path(), "Zolva", "1.2.0", "exe", kPackage);
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().text, "File exists (os error 17)");

  auto nowhere = write_installer_file(temp.path() / "gone", "Zolva", "1.2.0", "msi", kPackage);
  ASSERT_FALSE(nowhere.has_value());
  EXPECT_EQ(nowhere.error().text, "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace zolva::shell
