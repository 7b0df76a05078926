/*
 * Builds the program and parameter list that starts a downloaded NSIS or MSI installer from the
 * install settings, and escapes each relaunch argument in the convention of its installer.
 * installer_command picks the builder by type; process_arguments supplies the arguments to pass
 * on, and nsis_escape or msi_escape quotes them.
 */
#include "shell/update/installer_command.hpp"

namespace zolva::shell {

namespace {

// Drops the first element, the program path; with process_args ["app", "a b"] it returns ["a b"],
// and with none it returns none.
std::vector<std::string> process_arguments(const InstallSettings& settings) {
  if (settings.process_args.empty()) return {};
  return {settings.process_args.begin() + 1, settings.process_args.end()};
}

InstallerCommand nsis_command(const std::filesystem::path& installer,
                              const InstallSettings& settings) {
  InstallerCommand command{installer.string(), {}};
  std::vector<std::string>& out = command.parameters;
  // basic_ui adds no mode switch, so at most one of these two lines adds one.
  if (settings.mode == InstallMode::passive) out.push_back("/P");
  if (settings.mode == InstallMode::quiet) out.push_back("/S");
  out.push_back("/UPDATE");
  if (settings.relaunch) {
    // Example: passive with relaunch and process_args ["app", "a b"] gives "/P", "/UPDATE", "/R",
    // "/ARGS", "\"a b\"", then the installer arguments.
    if (settings.mode != InstallMode::basic_ui) out.push_back("/R");
    out.push_back("/ARGS");
    for (const std::string& argument : process_arguments(settings)) {
      out.push_back(nsis_escape(argument));
    }
  }
  // For NSIS the installer arguments come last, after the relaunch arguments.
  out.insert(out.end(), settings.installer_args.begin(), settings.installer_args.end());
  return command;
}

std::string_view msi_mode_switch(InstallMode mode) {
  switch (mode) {
    case InstallMode::basic_ui:
      return "/qb+";
    case InstallMode::quiet:
      return "/quiet";
    case InstallMode::passive:
      return "/passive";
  }
  // Reached only for a value outside the three enumerators.
  return "/passive";
}

InstallerCommand msi_command(const std::filesystem::path& installer,
                             const InstallSettings& settings,
                             const std::optional<std::string>& system_root) {
  InstallerCommand command{
      system_root ? *system_root + "\\System32\\msiexec.exe" : "msiexec.exe",
      {"/i", installer.string(), std::string(msi_mode_switch(settings.mode)), "/promptrestart"}};
  std::vector<std::string>& out = command.parameters;
  // For MSI the installer arguments come before the relaunch properties, the reverse of the NSIS
  // order.
  out.insert(out.end(), settings.installer_args.begin(), settings.installer_args.end());
  if (settings.relaunch) {
    std::string launch_args;
    for (const std::string& argument : process_arguments(settings)) {
      if (!launch_args.empty()) launch_args += ' ';
      launch_args += msi_escape(argument);
    }
    out.push_back("AUTOLAUNCHAPP=True");
    // Example: process_args ["app", "x y"] give launch_args """x y""", so this parameter reads
    // LAUNCHAPPARGS=""""x y"""" with the outer quotes added here.
    out.push_back("LAUNCHAPPARGS=\"" + launch_args + "\"");
  }
  return command;
}

}  // namespace

// Used as one command-line string; nothing is quoted here, so each parameter must already be
// escaped.
std::string InstallerCommand::joined_parameters() const {
  std::string joined;
  for (const std::string& parameter : parameters) {
    if (!joined.empty()) joined += ' ';
    joined += parameter;
  }
  return joined;
}

InstallerCommand installer_command(InstallerType type, const std::filesystem::path& installer,
                                   const InstallSettings& settings,
                                   const std::optional<std::string>& system_root) {
  return type == InstallerType::nsis ? nsis_command(installer, settings)
                                     : msi_command(installer, settings, system_root);
}

std::string nsis_escape(std::string_view argument) {
  // A "/" also forces quotes, so an argument such as "/x" is not read as an installer switch.
  const bool quoted = argument.empty() || argument.find_first_of(" \t/") != std::string_view::npos;
  std::string out = quoted ? "\"" : "";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a double quote, where they are doubled.
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    out += c;
    backslashes = 0;
  }
  out.append(quoted ? backslashes * 2 : backslashes, '\\');
  if (quoted) out += '"';
  return out;
}

std::string msi_escape(std::string_view argument) {
  // The two pairs of doubled quotes that msi_escape wraps around an argument, with nothing in
  // between.
  if (argument.empty()) return "\"\"\"\"";
  // An argument without blanks or double quotes needs no quoting; a tab does not trigger it.
  if (argument.find_first_of(" \"") == std::string_view::npos) return std::string(argument);
  std::string escaped;
  for (const char c : argument) {
    if (c == '"') {
      escaped += "\"\"\"\"";
    } else {
      escaped += c;
    }
  }
  // Only the first "=" splits: -key=a b becomes -key=""a b"", while a"b becomes ""a""""b"".
  const std::size_t equals = escaped.find('=');
  if (escaped.starts_with('-') && equals != std::string::npos) {
    return escaped.substr(0, equals) + "=\"\"" + escaped.substr(equals + 1) + "\"\"";
  }
  return "\"\"" + escaped + "\"\"";
}

}  // namespace zolva::shell
