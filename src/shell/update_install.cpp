/*
 * Carries an update from download to installer start. The steps, in order, are download, signature
 * check against the configured public key, choosing the kind from the first bytes, placing the
 * installer in a fresh temporary folder, and handing over to it. Each step's error stops the chain
 * and is returned unchanged. After a successful start, the process is ended through the settings'
 * exit hook.
 */
#include "shell/update_install.hpp"

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "shell/installer_command.hpp"
#include "shell/installer_start.hpp"
#include "shell/update_archive.hpp"
#include "shell/update_download.hpp"
#include "shell/update_package.hpp"
#include "shell/update_package_files.hpp"
#include "shell/update_verification.hpp"

namespace zolva::shell {

namespace {

struct PlacedInstaller {
  std::filesystem::path path;
  InstallerType type;
};

base::Result<PlacedInstaller> place_installer(const UpdateOffer& offer, PackageKind kind,
                                              std::span<const std::uint8_t> package) {
  const std::string& app = offer.install.app_name;
  auto folder = make_update_folder(app, offer.version);
  if (!folder) return std::unexpected(folder.error());
  // An archive is unpacked into the folder and the installer is searched for there. Its type comes
  // from the extension: ".msi" is MSI, anything else is run as NSIS.
  if (kind == PackageKind::archive) {
    if (auto extracted = extract_archive(package, *folder); !extracted) {
      return std::unexpected(extracted.error());
    }
    auto installer = find_installer(*folder);
    if (!installer) return std::unexpected(installer.error());
    const bool is_msi = installer->extension() == ".msi";
    return PlacedInstaller{*installer, is_msi ? InstallerType::msi : InstallerType::nsis};
  }
  const bool is_msi = kind == PackageKind::msi;
  // A bare package is written straight into the folder. For app "demo", version "1.2.0", an NSIS
  // package becomes "demo-1.2.0-installer.exe".
  auto written = write_installer_file(*folder, app, offer.version, is_msi ? "msi" : "exe", package);
  if (!written) return std::unexpected(written.error());
  return PlacedInstaller{*written, is_msi ? InstallerType::msi : InstallerType::nsis};
}

// nullopt when SYSTEMROOT is unset; it is passed on as is to installer_command.
std::optional<std::string> system_root() {
  const char* value = std::getenv("SYSTEMROOT");
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Hands over to the installer; returns only when it could not start (or a test's exit
// hook returned).
base::Result<void> run_installer(const InstallSettings& settings, const PlacedInstaller& placed) {
  // pre_exit runs before the installer is started, so it has already run even when the start then
  // fails.
  if (settings.hooks.pre_exit) settings.hooks.pre_exit();
  const InstallerCommand command =
      installer_command(placed.type, placed.path, settings, system_root());
  auto started = installer_start_result(
      settings.hooks.start_installer(command.program, command.joined_parameters()));
  // After a failed start, the written installer file is removed and any removal error is ignored.
  // The folder itself is left in place.
  if (!started) {
    std::error_code ignored;
    std::filesystem::remove(placed.path, ignored);
    return started;
  }
  // The exit status is 0. The return below is reached only if the hook comes back.
  settings.hooks.exit_process(0);
  return {};
}

}  // namespace

base::Result<void> download_and_install(const UpdateOffer& offer) {
  auto package = download_package(offer);
  if (!package) return std::unexpected(package.error());
  auto verified =
      verify_update_package(*package, offer.signature, offer.install.pubkey, offer.version);
  if (!verified) return verified;
  auto kind = package_kind(*package);
  if (!kind) return std::unexpected(kind.error());
  auto placed = place_installer(offer, *kind, *package);
  if (!placed) return std::unexpected(placed.error());
  return run_installer(offer.install, *placed);
}

}  // namespace zolva::shell
