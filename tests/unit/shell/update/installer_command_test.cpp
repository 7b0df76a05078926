/*
 * Checks how installer_command builds a program and parameter list for NSIS and MSI installers. It
 * works from an install mode, the current process arguments, extra installer arguments and a
 * relaunch flag. The file also checks the two argument escapers, nsis_escape and msi_escape, that
 * those lists rely on. Every case compares the exact strings produced.
 */
#include "shell/update/installer_command.hpp"

#include <gtest/gtest.h>

namespace zolva::shell {
namespace {

// The first process argument is the program path. The expected parameters show that it is dropped:
// only the arguments after it follow /ARGS.
InstallSettings settings(InstallMode mode, std::vector<std::string> process_args = {"/opt/zolva"},
                         std::vector<std::string> installer_args = {}, bool relaunch = true) {
  InstallSettings s;
  s.mode = mode;
  s.process_args = std::move(process_args);
  s.installer_args = std::move(installer_args);
  s.relaunch = relaunch;
  return s;
}

TEST(InstallerCommand, NsisParameters) {
  const std::filesystem::path installer =
      "/tmp/Zolva-1.2.0-updater-aB3dE9/Zolva-1.2.0-installer.exe";
  struct Case {
    std::string name;
    InstallSettings settings;
    std::string parameters;
  };
  // Passive mode gives /P, quiet gives /S and basic UI gives no switch. /R and /ARGS appear only
  // with relaunch, and basic UI drops them even when relaunch is true. Installer arguments come
  // after the relaunch arguments. With no process arguments at all, /ARGS is still emitted with
  // nothing after it.
  const Case cases[] = {
      {"this program", settings(InstallMode::passive), "/P /UPDATE /R /ARGS"},
      {"quiet", settings(InstallMode::quiet), "/S /UPDATE /R /ARGS"},
      {"basicUi has no switch and no /R", settings(InstallMode::basic_ui), "/UPDATE /ARGS"},
      {"no relaunch", settings(InstallMode::passive, {"/opt/zolva", "x"}, {"/D=C:\\Z"}, false),
       "/P /UPDATE /D=C:\\Z"},
      {"arguments escaped, installer arguments last",
       settings(InstallMode::passive, {"/opt/zolva", "--minimized", "a b", ""}, {"/NCRC"}),
       "/P /UPDATE /R /ARGS --minimized \"a b\" \"\" /NCRC"},
      {"no program path at all", settings(InstallMode::passive, {}), "/P /UPDATE /R /ARGS"},
  };
  for (const Case& c : cases) {
    // NSIS commands run the installer itself, so the system root is ignored and the program is the
    // installer path in every case.
    const InstallerCommand command =
        installer_command(InstallerType::nsis, installer, c.settings, "C:\\Windows");
    EXPECT_EQ(command.program, installer.string()) << c.name;
    EXPECT_EQ(command.joined_parameters(), c.parameters) << c.name;
  }
}

TEST(InstallerCommand, MsiParameters) {
  const std::filesystem::path installer = "/tmp/u/Zolva-1.2.0-installer.msi";
  struct Case {
    std::string name;
    InstallSettings settings;
    // With a root, msiexec is taken from its System32 folder; with none, the bare name is used.
    std::optional<std::string> system_root;
    std::string program;
    std::vector<std::string> parameters;
  };
  // The mode maps to /passive, /quiet or /qb+, always followed by /promptrestart. Installer
  // arguments go before AUTOLAUNCHAPP. LAUNCHAPPARGS holds the relaunch arguments, MSI-escaped and
  // wrapped in quotes: -a and "b c" become "-a ""b c""". Without relaunch, both properties are
  // left out.
  const Case cases[] = {
      {"passive",
       settings(InstallMode::passive),
       "C:\\Windows",
       "C:\\Windows\\System32\\msiexec.exe",
       {"/i", installer.string(), "/passive", "/promptrestart", "AUTOLAUNCHAPP=True",
        "LAUNCHAPPARGS=\"\""}},
      {"no SYSTEMROOT",
       settings(InstallMode::quiet),
       std::nullopt,
       "msiexec.exe",
       {"/i", installer.string(), "/quiet", "/promptrestart", "AUTOLAUNCHAPP=True",
        "LAUNCHAPPARGS=\"\""}},
      {"basicUi with arguments",
       settings(InstallMode::basic_ui, {"/opt/zolva", "-a", "b c"}, {"TARGETDIR=x"}),
       "D:\\W",
       "D:\\W\\System32\\msiexec.exe",
       {"/i", installer.string(), "/qb+", "/promptrestart", "TARGETDIR=x", "AUTOLAUNCHAPP=True",
        "LAUNCHAPPARGS=\"-a \"\"b c\"\"\""}},
      {"no relaunch",
       settings(InstallMode::passive, {"/opt/zolva", "x"}, {}, false),
       std::nullopt,
       "msiexec.exe",
       {"/i", installer.string(), "/passive", "/promptrestart"}},
  };
  for (const Case& c : cases) {
    const InstallerCommand command =
        installer_command(InstallerType::msi, installer, c.settings, c.system_root);
    EXPECT_EQ(command, (InstallerCommand{c.program, c.parameters})) << c.name;
  }
}

TEST(InstallerCommand, NsisEscaping) {
  struct Case {
    std::string argument;
    std::string escaped;
  };
  // An argument is quoted when it is empty, contains a space or tab, or starts with "/".
  // Backslashes are changed only where they come before a quote or close a quoted argument.
  const Case cases[] = {
      {"", R"("")"},
      {"plain", "plain"},
      {"--key=value", "--key=value"},
      {"a b", R"("a b")"},
      {"a\tb", "\"a\tb\""},
      {"/flag", R"("/flag")"},
      {R"(C:\dir\file)", R"(C:\dir\file)"},                   // backslashes alone stay
      {R"(say "hi")", R"("say \"hi\"")"},                     // quotes escaped inside quotes
      {R"(a"b)", R"(a\"b)"},                                  // and in unquoted arguments
      {R"(a\"b)", R"(a\\\"b)"},                               // a backslash before a quote doubled
      {R"(a\\"b)", R"(a\\\\\"b)"},                            // a run of them too
      {R"(C:\dir with space\)", R"("C:\dir with space\\")"},  // end run doubled when quoted
      {R"(C:\dir\)", R"(C:\dir\)"},                           // but not when not quoted
      {R"(\\server\share /x\\)", R"("\\server\share /x\\\\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(nsis_escape(c.argument), c.escaped) << c.argument;
}

TEST(InstallerCommand, MsiEscaping) {
  struct Case {
    std::string argument;
    std::string escaped;
  };
  // A quoted part is wrapped in a pair of double quotes, and each quote inside it becomes four.
  // For example, a"b becomes ""a""""b"". For an argument that starts with "-" and has an "=", only
  // the value after the first "=" is escaped. So -key="x" keeps -key= and turns "x" into
  // """"""x"""""".
  const Case cases[] = {
      {"", R"("""")"},
      {"plain", "plain"},
      {R"(C:\dir\file)", R"(C:\dir\file)"},
      {"-key=value", "-key=value"},
      {"a\tb", "a\tb"},  // only blanks and double quotes call for quoting
      {"a b", R"(""a b"")"},
      {R"(a"b)", R"(""a""""b"")"},
      {"-key=a b", R"(-key=""a b"")"},
      {"-k=a=b c", R"(-k=""a=b c"")"},  // split at the first "="
      {R"(-key="x")", R"(-key=""""""x"""""")"},
      {"key=a b", R"(""key=a b"")"},  // only "-" arguments keep the key outside
      {"-flag a", R"(""-flag a"")"},
  };
  for (const Case& c : cases) EXPECT_EQ(msi_escape(c.argument), c.escaped) << c.argument;
}

}  // namespace
}  // namespace zolva::shell
