/*
 * Tests update_install end to end against a loopback HTTPS server, with platform hooks that only
 * record what they are asked to do. Each test publishes a feed announcing 1.2.0 and a package
 * signed with a throw-away minisign key. It then runs the install and checks the returned error,
 * the recorded hook calls and what was left in the redirected temporary folder. The server and
 * both key pairs are shared by the whole suite, because making them means running external tools.
 * The served files, the TMPDIR redirection and the record are made fresh for each test. publish
 * must come before install, and a nullopt result means the installer was started and the exit hook
 * ran.
 */
#include "shell/update/update_install.hpp"

#include <gtest/gtest.h>

#include "../support/minisign_key.hpp"
#include "../support/update_folder_name.hpp"
#include "../support/zip_writer.hpp"
#include "shell/update/update_commands.hpp"
#include "update_test_context.hpp"

namespace zolva::shell {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::SignatureForm;

// Copies each character as one byte, so the \x escapes in the literals below keep their exact
// values.
Bytes bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

// The tests run as on Linux unless they say otherwise.
const Bytes kInstaller = bytes_of("#!/bin/sh\necho 'the installer of Zolva 1.2.0'\n");
// The literal is split after "\x7F" to end the hex escape there; written as one literal, "E" would
// be read as a further hex digit and change the byte.
const Bytes kElfInstaller = bytes_of(
    "\x7F"
    "ELF\x02\x01\x01 a Linux program");
// Accepted and saved with an .exe name when os_name is "windows", but rejected as an invalid
// format on linux, even inside an archive under a .run name.
const Bytes kWindowsInstaller = bytes_of("MZ\x90 a Windows installer of Zolva 1.2.0");
// Started through msiexec.exe on windows, whether served alone or inside an archive; on linux it
// is rejected as an invalid format.
const Bytes kMsi = bytes_of("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 an MSI package");

class UpdateInstallTest : public ::testing::Test {
 protected:
  // Runs once for the suite; proxy variables are cleared before any request is made, so loopback
  // traffic is not routed through a proxy.
  static void SetUpTestSuite() {
    test::clear_proxy_environment();
    unsetenv("SYSTEMROOT");
    server_ = new test::UpdateTestServer();
    key_folder_ = new test::TempFolder();
    other_key_folder_ = new test::TempFolder();
    // Each key pair gets a folder of its own, because MinisignKey writes fixed file names
    // (key.pub, key.sec, signed-data) into its folder and a shared folder would overwrite the
    // first pair.
    key_ = new test::MinisignKey(key_folder_->path());
    other_key_ = new test::MinisignKey(other_key_folder_->path());
  }
  static void TearDownTestSuite() {
    delete key_;
    delete other_key_;
    delete key_folder_;
    delete other_key_folder_;
    delete server_;
  }

  // Serves `package` and a feed offering version 1.2.0 with `signature`.
  void publish(const Bytes& package, const std::string& signature, int package_status = 200) {
    // The package is served from a file ("body_file") rather than inline, so binary content such
    // as a zip never has to fit in a JSON string.
    const auto package_file = files_.path() / "package.bin";
    test::write_file(package_file, package);
    // The context says the running version is 1.0.1, so 1.2.0 is an update; "signature" is the
    // Base64 of the whole .minisig text, as MinisignKey::sign returns it.
    nlohmann::json feed = {
        {"version", "1.2.0"}, {"url", server_->url("/package")}, {"signature", signature}};
    // Replaces every route at once; package_status lets a case fail only the download while the
    // feed still answers.
    server_->set_routes(
        {{"/latest.json", {{"body", feed.dump()}}},
         {"/package", {{"status", package_status}, {"body_file", package_file.string()}}}});
  }

  // A fresh context is built for each call and bound to record_, so the hooks write into this
  // test's record; the settings trust only key_, so signatures from other_key_ must fail.
  std::optional<std::string> install(std::string_view os_name = "linux") {
    auto context = test::updater_context(record_, *server_);
    context.os_name = os_name;
    return update_install(
        test::updater_settings({server_->url("/latest.json")}, key_->public_key_base64()), context);
  }

  // The update folder made in the temporary folder, which must be the only entry there.
  std::filesystem::path update_folder() const {
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(temp_.path())) {
      entries.push_back(entry.path());
    }
    // EXPECT rather than ASSERT, because ASSERT_* cannot be used in a function returning a value;
    // with no entry an empty path is returned instead.
    EXPECT_EQ(entries.size(), 1u);
    return entries.empty() ? std::filesystem::path() : entries.front();
  }

  static inline test::UpdateTestServer* server_ = nullptr;
  static inline test::TempFolder* key_folder_ = nullptr;
  static inline test::TempFolder* other_key_folder_ = nullptr;
  static inline test::MinisignKey* key_ = nullptr;
  static inline test::MinisignKey* other_key_ = nullptr;

  test::TempFolder files_;
  // Points TMPDIR at this test's folder, which is where the updater makes its update folder; cases
  // that declare their own ScopedTemporaryFolder redirect it again for their scope.
  test::ScopedTemporaryFolder temp_;
  // Reset with `= {}` between cases, which also gives start_result back its default of 42, a value
  // that counts as a successful start.
  test::PlatformRecord record_;
};

TEST_F(UpdateInstallTest, VerifiedInstallerIsWrittenStartedAndTheProcessEnds) {
  publish(kInstaller, key_->sign(kInstaller, "version:1.2.0"));
  EXPECT_EQ(install(), std::nullopt);

  // The windows are hidden before the installer starts, and "exit 0" follows only because the fake
  // start answered 42, which is above 32.
  EXPECT_EQ(record_.events, (std::vector<std::string>{"pre_exit", "start", "exit 0"}));
  const auto folder = update_folder();
  // The folder name is matched against the app name and version by a helper rather than compared
  // whole.
  EXPECT_TRUE(test::is_update_folder_name(folder.filename().string(), "Zolva-1.2.0")) << folder;
  // On linux the installer is saved under "<app>-<version>-installer" with no extension.
  const auto installer = folder / "Zolva-1.2.0-installer";
  EXPECT_EQ(record_.program, installer.string());
  // Only the fixed flags appear, because the default process_args hold just the program path and
  // nothing follows it.
  EXPECT_EQ(record_.parameters, "/P /UPDATE /R /ARGS");
  EXPECT_EQ(test::read_text_file(installer), std::string(kInstaller.begin(), kInstaller.end()));
  // owner_all is read, write and execute for the owner only; the execute bit is what lets the
  // saved script be started.
  EXPECT_EQ(std::filesystem::status(installer).permissions(), std::filesystem::perms::owner_all);

  // The last logged request is the download, which comes after the feed fetch.
  const nlohmann::json download = server_->requests().back();
  EXPECT_EQ(download["path"], "/package");
  EXPECT_EQ(download["headers"]["Accept"], "application/octet-stream");
  // The User-Agent carries the running version 1.0.1 from the context, not the announced 1.2.0.
  EXPECT_EQ(download["headers"]["User-Agent"], "zolva-updater/1.0.1");
}

TEST_F(UpdateInstallTest, SignatureFormsAndCommentsThatAreAccepted) {
  struct Case {
    std::string name;
    std::string signature;
  };
  // A legacy signature is accepted, as is minisign's own comment ("timestamp:...<tab>file:...")
  // with no version field, and "v1.2.0" among tab-separated fields counts as matching 1.2.0.
  const Case cases[] = {
      {"legacy form", key_->sign(kInstaller, "version:1.2.0", SignatureForm::legacy)},
      {"no version field", key_->sign(kInstaller, std::nullopt)},
      {"version among other fields", key_->sign(kInstaller, "timestamp:1\tversion:v1.2.0")},
  };
  for (const Case& c : cases) {
    publish(kInstaller, c.signature);
    // A folder per case keeps each case's update folder apart, so one case's leftovers cannot
    // affect the next.
    test::ScopedTemporaryFolder temp;
    record_ = {};
    EXPECT_EQ(install(), std::nullopt) << c.name;
    EXPECT_EQ(record_.events.back(), "exit 0") << c.name;
  }
}

TEST_F(UpdateInstallTest, RejectedPackagesLeaveNothingBehind) {
  Bytes tampered = kInstaller;
  // XOR with 0x20 changes the final "\n" (0x0A) into "*" (0x2A), while the signature still covers
  // the unchanged bytes.
  tampered.back() ^= 0x20;
  const Bytes text = bytes_of("Zolva 1.2.0: release notes\n");
  struct Case {
    std::string name;
    Bytes served;
    std::string signature;
    int status;
    std::string error;
  };
  // For "not base64!", offset 3 is the space, whose code is 32, hence "Invalid symbol 32, offset
  // 3."; a valid signature over zero bytes still fails the format check.
  const Case cases[] = {
      {"forbidden", kInstaller, key_->sign(kInstaller, "version:1.2.0"), 403,
       "`Download request failed with status: 403 Forbidden`"},
      {"unknown status", kInstaller, key_->sign(kInstaller, "version:1.2.0"), 599,
       "`Download request failed with status: 599 <unknown status code>`"},
      {"tampered", tampered, key_->sign(kInstaller, "version:1.2.0"), 200,
       "The signature verification failed"},
      {"another key", kInstaller, other_key_->sign(kInstaller, "version:1.2.0"), 200,
       "The signature was created with a different key than the one provided"},
      {"signed for another version", kInstaller, key_->sign(kInstaller, "version:1.3.0"), 200,
       "The update was signed for version 1.3.0 but the update endpoint announced version 1.2.0. "
       "The endpoint response may have been tampered with to force installing a different "
       "release."},
      {"signature not Base64", kInstaller, "not base64!", 200, "Invalid symbol 32, offset 3."},
      {"not an installer", text, key_->sign(text, "version:1.2.0"), 200,
       "invalid updater binary format"},
      {"a Windows installer", kWindowsInstaller, key_->sign(kWindowsInstaller, "version:1.2.0"),
       200, "invalid updater binary format"},
      {"an MSI package", kMsi, key_->sign(kMsi, "version:1.2.0"), 200,
       "invalid updater binary format"},
      {"empty package", {}, key_->sign({}, "version:1.2.0"), 200, "invalid updater binary format"},
  };
  for (const Case& c : cases) {
    publish(c.served, c.signature, c.status);
    EXPECT_EQ(install(), c.error) << c.name;
    // No event at all means the windows were never hidden, so every one of these rejections
    // happens before pre_exit.
    EXPECT_TRUE(record_.events.empty()) << c.name;
    // Nothing is left in TMPDIR: a rejected package leaves neither a file nor an update folder.
    EXPECT_TRUE(std::filesystem::is_empty(temp_.path())) << c.name;
  }
}

TEST_F(UpdateInstallTest, EachSystemStartsItsOwnKinds) {
  // Writes the zip into files_ and returns its bytes; publish then copies them to package.bin.
  const auto zip_with = [&](const std::vector<test::ZipEntry>& entries) {
    return test::make_zip(files_.path() / "package.zip", entries);
  };
  const std::string script(kInstaller.begin(), kInstaller.end());
  const std::string windows_installer(kWindowsInstaller.begin(), kWindowsInstaller.end());
  struct Case {
    std::string name;
    std::string os_name;
    Bytes package;
    std::string program;  // relative to the update folder, or a plain program name
    std::string parameters;
  };
  // The installer is placed at different positions in the two archives, yet it is picked by the
  // extension of its system: .run on linux, .exe or .msi on windows.
  const Case cases[] = {
      {"Linux program", "linux", kElfInstaller, "Zolva-1.2.0-installer", "/P /UPDATE /R /ARGS"},
      {"archive with a Linux installer", "linux",
       zip_with({{"readme.txt", "r"}, {"setup.exe", windows_installer}, {"setup.run", script}}),
       "setup.run", "/P /UPDATE /R /ARGS"},
      {"Windows installer", "windows", kWindowsInstaller, "Zolva-1.2.0-installer.exe",
       "/P /UPDATE /R /ARGS"},
      {"archive with a Windows installer", "windows",
       zip_with({{"readme.txt", "r"}, {"setup.run", script}, {"setup.exe", windows_installer}}),
       "setup.exe", "/P /UPDATE /R /ARGS"},
      {"archive with an MSI package", "windows",
       zip_with({{"Zolva.msi", std::string(kMsi.begin(), kMsi.end())}}), "msiexec.exe",
       "/i {folder}/Zolva.msi /passive /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\""},
      {"MSI package", "windows", kMsi, "msiexec.exe",
       "/i {folder}/Zolva-1.2.0-installer.msi /passive /promptrestart AUTOLAUNCHAPP=True "
       "LAUNCHAPPARGS=\"\""},
  };
  for (const Case& c : cases) {
    publish(c.package, key_->sign(c.package, "version:1.2.0"));
    test::ScopedTemporaryFolder temp;
    record_ = {};
    EXPECT_EQ(install(c.os_name), std::nullopt) << c.name;
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
      folders.push_back(entry.path());
    }
    ASSERT_EQ(folders.size(), 1u) << c.name;
    const std::string folder = folders.front().string();
    // msiexec.exe is compared as a bare program name; every other expected program is a path
    // inside the update folder.
    const std::string program =
        c.program == "msiexec.exe" ? c.program : (folders.front() / c.program).string();
    EXPECT_EQ(record_.program, program) << c.name;
    std::string parameters = c.parameters;
    // The folder's name is only known after the run, so the first "{folder}" in the expected
    // parameters is replaced with the real path, for example "/i <folder>/Zolva.msi ...".
    if (const auto at = parameters.find("{folder}"); at != std::string::npos) {
      parameters.replace(at, std::string_view("{folder}").size(), folder);
    }
    EXPECT_EQ(record_.parameters, parameters) << c.name;
  }
}

TEST_F(UpdateInstallTest, ArchivesWithoutAnInstallerOfThisSystem) {
  const std::string windows_installer(kWindowsInstaller.begin(), kWindowsInstaller.end());
  struct Case {
    std::string name;
    std::vector<test::ZipEntry> entries;
    std::string error;
  };
  // A .exe alone is not looked for on linux, so it gives "not found"; a .run entry is found by its
  // name but still fails the format check when its content is Windows code or plain text.
  const Case cases[] = {
      {"no installer",
       {{"notes.txt", "n"}},
       "binary for the current target not found in the archive"},
      {"a Windows installer",
       {{"setup.exe", windows_installer}},
       "binary for the current target not found in the archive"},
      {"a Windows installer named as a Linux one",
       {{"setup.run", windows_installer}},
       "invalid updater binary format"},
      {"text named as an installer", {{"setup.run", "echo"}}, "invalid updater binary format"},
  };
  for (const Case& c : cases) {
    const Bytes zip = test::make_zip(files_.path() / "package.zip", c.entries);
    publish(zip, key_->sign(zip, "version:1.2.0"));
    record_ = {};
    EXPECT_EQ(install(), c.error) << c.name;
    EXPECT_TRUE(record_.events.empty()) << c.name;  // nothing hidden, nothing started
  }
}

TEST_F(UpdateInstallTest, InstallerThatCannotStartIsDeleted) {
  publish(kInstaller, key_->sign(kInstaller, "version:1.2.0"));
  // 5 is not above 32, so the fake start reports a failure, and the error text is the one for OS
  // error 5.
  record_.start_result = 5;
  EXPECT_EQ(install(), "Access is denied. (os error 5)");
  // The windows were already hidden: they come back, and the process goes on.
  EXPECT_EQ(record_.events, (std::vector<std::string>{"pre_exit", "start", "restore"}));
  // The update folder itself remains, but the installer file written into it has been removed.
  EXPECT_TRUE(std::filesystem::is_empty(update_folder()));
}

TEST_F(UpdateInstallTest, ProgramArgumentsAreHandedOnForTheRelaunch) {
  publish(kInstaller, key_->sign(kInstaller, "version:1.2.0"));
  auto context = test::updater_context(record_, *server_);
  // The first argument is the program path and is dropped; "a b" contains a space, so it is handed
  // on in quotes, while --minimized is passed as it is.
  context.process_args = {"/opt/zolva/zolva", "--minimized", "a b"};
  EXPECT_EQ(update_install(
                test::updater_settings({server_->url("/latest.json")}, key_->public_key_base64()),
                context),
            std::nullopt);
  EXPECT_EQ(record_.parameters, "/P /UPDATE /R /ARGS --minimized \"a b\"");
}

}  // namespace
}  // namespace zolva::shell
