#include "shell/update/update_install.hpp"

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "net/http_status.hpp"
#include "shell/update/installer_command.hpp"
#include "shell/update/installer_start.hpp"
#include "shell/update/update_archive.hpp"
#include "shell/update/update_package.hpp"
#include "shell/update/update_package_files.hpp"
#include "shell/update/update_verification.hpp"

namespace zolva::shell {

namespace {

// Enough of a file to tell its kind.
constexpr std::size_t kKindBytes = 8;

struct PlacedInstaller {
  std::filesystem::path path;
  InstallerType type;
};

// Writes the installer, or unpacks the archive and finds the installer in it.
base::Result<PlacedInstaller> place_installer(const UpdateOffer& offer, PackageKind kind,
                                              std::span<const std::uint8_t> package) {
  const InstallSettings& settings = offer.install;
  auto folder = ZOLVA_TRY(make_update_folder(settings.app_name, offer.version));
  if (kind == PackageKind::archive) {
    ZOLVA_TRY(extract_archive(package, folder));
    auto installer = ZOLVA_TRY(find_installer(folder, settings.system));
    const bool is_msi = installer.extension() == ".msi";
    return PlacedInstaller{installer, is_msi ? InstallerType::msi : InstallerType::nsis};
  }
  const bool is_msi = kind == PackageKind::msi;
  // Windows starts its installers by their extension; Linux by their permissions.
  const std::string_view extension =
      settings.system == PackageSystem::linux ? "" : (is_msi ? "msi" : "exe");
  auto written =
      ZOLVA_TRY(write_installer_file(folder, settings.app_name, offer.version, extension, package));
  return PlacedInstaller{written, is_msi ? InstallerType::msi : InstallerType::nsis};
}

// What can be known before the windows are hidden: the file on disk is an installer of
// this system, and the system will run it when it is started as a program.
base::Result<void> check_installer(const PlacedInstaller& placed, PackageSystem system) {
  auto head = ZOLVA_TRY(read_file_head(placed.path, kKindBytes));
  const PackageKind expected =
      placed.type == InstallerType::msi ? PackageKind::msi : PackageKind::nsis;
  if (auto kind = package_kind(head, system); !kind || *kind != expected) {
    return base::fail("invalid updater binary format");
  }
  if (placed.type == InstallerType::msi) return {};  // started through msiexec
  return check_executable(placed.path);
}

std::optional<std::string> system_root() {
  const char* value = std::getenv("SYSTEMROOT");
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Hands over to the installer; returns only when it could not start (or a test's exit
// hook returned).
base::Result<void> run_installer(const InstallSettings& settings, const PlacedInstaller& placed) {
  const InstallHooks& hooks = settings.hooks;
  if (hooks.pre_exit && !hooks.pre_exit()) return base::fail("the program is ending");
  const InstallerCommand command =
      installer_command(placed.type, placed.path, settings, system_root());
  auto started =
      installer_start_result(hooks.start_installer(command.program, command.joined_parameters()));
  if (!started) {
    std::error_code ignored;
    std::filesystem::remove(placed.path, ignored);
    // Not left running unseen: the user gets the program back, the page the reason.
    if (hooks.restore) hooks.restore();
    return started;
  }
  hooks.exit_process(0);
  return {};
}

}  // namespace

base::Result<void> download_and_install(const UpdateOffer& offer) {
  auto package = ZOLVA_TRY(download_package(offer));
  auto verified =
      verify_update_package(package, offer.signature, offer.install.pubkey, offer.version);
  if (!verified) return verified;
  auto kind = ZOLVA_TRY(package_kind(package, offer.install.system));
  auto placed = ZOLVA_TRY(place_installer(offer, kind, package));
  ZOLVA_TRY(check_installer(placed, offer.install.system));
  return run_installer(offer.install, placed);
}

base::Result<std::vector<std::uint8_t>> download_package(const UpdateOffer& offer) {
  auto client = ZOLVA_TRY(make_http_client(offer.request, std::nullopt));  // packages have no limit
  auto response = ZOLVA_TRY(
      client.get(offer.download_url, request_headers(offer.request, "application/octet-stream")));
  if (!net::is_success(response.status)) {
    return base::fail("`Download request failed with status: " + net::status_text(response.status) +
                      "`");
  }
  return std::move(response.body);
}

}  // namespace zolva::shell
