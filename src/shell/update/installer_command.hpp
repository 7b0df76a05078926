#pragma once
// The program and parameters that start a downloaded installer, in the installers' own
// command-line conventions. Safe on any thread.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/update/updater.hpp"

namespace zolva::shell {

enum class InstallerType { nsis, msi };

struct InstallerCommand {
  std::string program;
  std::vector<std::string> parameters;

  // The parameters joined by single blanks, nothing else quoted.
  std::string joined_parameters() const;

  friend bool operator==(const InstallerCommand&, const InstallerCommand&) = default;
};

// NSIS: the installer itself with the mode switch ("/P" passive, "/S" quiet, none for
// basicUi), "/UPDATE", with relaunch "/R" (not for basicUi), "/ARGS" and the NSIS-escaped
// process arguments (without the program path), then the installer arguments.
// MSI: `system_root` + "\System32\msiexec.exe" (plain "msiexec.exe" without one) with
// "/i", the installer path, the mode switch ("/passive", "/quiet", "/qb+"),
// "/promptrestart", the installer arguments and, with relaunch, "AUTOLAUNCHAPP=True" and
// LAUNCHAPPARGS="<MSI-escaped process arguments joined by blanks>".
InstallerCommand installer_command(InstallerType type, const std::filesystem::path& installer,
                                   const InstallSettings& settings,
                                   const std::optional<std::string>& system_root);

// Quoted when empty or holding a blank, a tab or "/"; every double quote written \" with
// the backslashes before it doubled; in a quoted argument the backslashes at its end doubled.
std::string nsis_escape(std::string_view argument);

// Empty: four double quotes. Without blanks and double quotes: unchanged. Otherwise every
// double quote becomes four, and the argument is wrapped in two double quotes on each
// side, a "-key=value" argument only after its first "=".
std::string msi_escape(std::string_view argument);

}  // namespace zolva::shell
