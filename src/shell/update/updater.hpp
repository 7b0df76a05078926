#pragma once
// The updater: everything one update check and installation works from, made afresh for
// every update command from the compiled-in settings and what the caller knows about the
// running program and the platform.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "base/semver.hpp"
#include "net/http_client.hpp"
#include "shell/update/update_package.hpp"
#include "shell/update/update_settings.hpp"

namespace zolva::shell {

// Sent as the User-Agent of the feed request and the package download.
inline constexpr std::string_view kUpdaterUserAgent = "zolva-updater/1.0.1";

// The kind of package the executable was shipped in (the build's INSTALLER_KIND).
enum class InstallerKind { deb, rpm, appimage, msi, nsis };

// "deb", "rpm", "appimage", "msi", "nsis"; none for "" and for any other text.
constexpr std::optional<InstallerKind> installer_kind_from_name(std::string_view name) {
  if (name == "deb") return InstallerKind::deb;
  if (name == "rpm") return InstallerKind::rpm;
  if (name == "appimage") return InstallerKind::appimage;
  if (name == "msi") return InstallerKind::msi;
  if (name == "nsis") return InstallerKind::nsis;
  return std::nullopt;
}

std::string_view installer_name(InstallerKind kind);

// The build's INSTALLER_KIND (none when the build names none); a build that names an
// unknown kind does not compile.
std::optional<InstallerKind> built_installer_kind();

// Ends the process at once with `exit_code` after flushing the standard streams, without
// running exit handlers or unwinding other threads.
[[noreturn]] void end_process_now(int exit_code);

// What the platform does for an installation. All are called on the update's worker thread.
struct InstallHooks {
  // Hides every window and removes the tray item (through the main thread) before the
  // installer starts. False when the program is ending first; then nothing is started.
  std::function<bool()> pre_exit;
  // Starts `program` with `parameters` (one text, parameters joined by blanks) and answers a
  // result in the Windows shell's convention: above 32 when it runs, otherwise the reason.
  std::function<int(const std::string& program, const std::string& parameters)> start_installer;
  // Brings the main window and the tray item back after the installer could not start.
  std::function<void()> restore;
  // Ends the process once the installer runs; tests put a recorder in its place.
  std::function<void(int exit_code)> exit_process = end_process_now;
};

// What the caller knows about the running program and the platform.
struct UpdaterContext {
  std::string app_name;           // the package identity's name, "Zolva"
  base::Version current_version;  // the package identity's version
  std::string os_name;            // the platform's operating-system name, e.g. "linux"
  std::string arch;               // the platform's processor name, e.g. "x86_64"
  std::optional<InstallerKind> installer_kind;
  std::vector<std::string> process_args;  // the command line, program path first
  InstallHooks hooks;
#ifdef ZOLVA_TEST_TRUST
  // Only a test build has it (see HttpClientOptions::trusted_ca_file).
  std::optional<std::filesystem::path> trusted_ca_file = std::nullopt;
#endif
  // Ends the network exchanges of the update early when the program is ending.
  std::stop_token stop = {};
};

struct RequestSettings {
  std::vector<net::HttpHeader> headers;  // extra request headers; none in this program
#ifdef ZOLVA_TEST_TRUST
  std::optional<std::filesystem::path> trusted_ca_file = std::nullopt;
#endif
  std::stop_token stop = {};
};

// The request's headers: the extra ones, plus "Accept: <accept>" unless they have an Accept
// header already.
std::vector<net::HttpHeader> request_headers(const RequestSettings& settings,
                                             std::string_view accept);

// A client for one feed request or package download; a body longer than `max_body_bytes`
// fails (none: no limit).
base::Result<net::HttpClient> make_http_client(const RequestSettings& settings,
                                               std::optional<std::size_t> max_body_bytes);

struct InstallSettings {
  std::string app_name;
  PackageSystem system = PackageSystem::windows;  // whose installers the package may hold
  InstallMode mode = InstallMode::passive;
  std::vector<std::string> installer_args;
  // The installer is asked to start the program again with its arguments when it is done.
  bool relaunch = true;
  std::vector<std::string> process_args;  // program path first
  std::string pubkey;
  InstallHooks hooks;
};

struct Updater {
  std::vector<std::string> endpoints;
  base::Version current_version;
  std::string os_name;
  std::string arch;
  std::optional<InstallerKind> installer_kind;
  RequestSettings request;
  InstallSettings install;
};

// Reads `settings` (the JSON of the updater's settings) and joins them with `context`.
// Errors: the settings' reading texts (update_settings.hpp), "Updater does not have any
// endpoints set.", the I/O error's text when the running executable cannot be found, and
// "Failed to determine updater package extract path." when its path has no parent folder.
// Sends and writes nothing.
base::Result<Updater> make_updater(const nlohmann::ordered_json& settings,
                                   const UpdaterContext& context);

}  // namespace zolva::shell
