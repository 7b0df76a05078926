// Starting a downloaded installer: its parameters, and the result codes the updater
// turns into texts.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/temp_folder.hpp"
#include "gtk_bus_fixture.hpp"
#include "platform/gtk/installer_arguments.hpp"
#include "platform/gtk/installer_start.hpp"

namespace zolva::platform::gtk {
namespace {

using namespace test_bus;
using Words = std::vector<std::string>;

class InstallerStartTest : public ::testing::Test {
 protected:
  // chmod runs after the stream is closed and fixes the file's permission bits, so a case can have
  // a script with or without the execute bit. Returns the path as text, the form
  // start_installer_program takes.
  std::string write(const std::string& name, const std::string& content, mode_t mode) {
    const auto path = folder_ / name;
    std::ofstream(path, std::ios::binary) << content;
    ::chmod(path.c_str(), mode);
    return path;
  }

  test::TempFolder temp_;
  const std::filesystem::path folder_ = temp_.path();
};

TEST_F(InstallerStartTest, FailuresAnswerTheShellsCodes) {
  // The directory backs the case that passes a folder instead of a program.
  std::filesystem::create_directory(folder_ / "folder");
  struct Case {
    std::string program;
    int code;
  };
  // Going by these cases, a missing file, a bare name such as "true" and an empty name all give 2,
  // and a missing parent folder gives 3. A file without the execute bit and a directory both give
  // 5. An executable with no "#!" line gives 11 rather than being run by a shell, and a "#!"
  // naming no existing interpreter gives 32.
  const Case cases[] = {
      {(folder_ / "missing.exe").string(), 2},
      {"true", 2},  // the search path is not used
      {"", 2},
      {(folder_ / "no-such-folder" / "setup.exe").string(), 3},
      {write("no-exec-bit", "#!/bin/sh\nexit 0\n", 0644), 5},
      {(folder_ / "folder").string(), 5},
      {write("no-shebang", "echo this must not run\n", 0755), 11},
      {write("no-interpreter", "#!/no/such/shell\n", 0755), 32},
  };
  for (const Case& c : cases) {
    // Every case is given the same parameters, so only the program decides the code.
    EXPECT_EQ(start_installer_program(c.program, "/P /UPDATE"), c.code) << c.program;
  }
}

TEST_F(InstallerStartTest, TheInstallerRunsWithItsParameters) {
  // 33 is the code for a program that was started. Here "true" is given by its full path, unlike
  // the failing bare name above.
  EXPECT_EQ(start_installer_program("/bin/true", "/P /UPDATE /R /ARGS"), 33);

  // The script writes each argument on its own line into a ".part" file, then renames it. The
  // final file therefore appears only once complete, and waiting for it to exist never reads half
  // a list.
  const std::string recorder = write("record", R"(#!/bin/sh
out="$(dirname "$0")/arguments"
for argument in "$@"; do printf '%s\n' "$argument"; done > "$out.part" && mv "$out.part" "$out"
)",
                                     0755);
  // The call returns once the program is started, not when it ends, so the result is polled for
  // below.
  ASSERT_EQ(start_installer_program(recorder, R"(/P /UPDATE /R /ARGS "C:\My Files\\" x)"), 33);
  const auto recorded = folder_ / "arguments";
  ASSERT_TRUE(run_until([&] { return std::filesystem::exists(recorded); }));
  std::stringstream lines;
  lines << std::ifstream(recorded).rdbuf();
  // The quoted word "C:\My Files\\" arrives as one argument ending in a single backslash. The
  // parameters are split by split_command_line's rules before the program gets them, not by a
  // POSIX shell.
  EXPECT_EQ(lines.str(), "/P\n/UPDATE\n/R\n/ARGS\nC:\\My Files\\\nx\n");
}

TEST_F(InstallerStartTest, TheInstallerInheritsNoBlockedOrIgnoredSignals) {
  // exec first: the shell blocks signals for a moment around each fork, so only a process
  // that forked nothing shows the mask it was started with.
  const std::string reporter = write("report-signals", R"(#!/bin/sh
exec /bin/cat /proc/self/status > "${0%/*}/signals"
)",
                                     0755);
  // Started from a worker thread that blocks signals, in a process that ignores one.
  struct sigaction ignore {};
  // The old SIGPIPE disposition is kept so it can be restored after the start, leaving later tests
  // unaffected.
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  int code = 0;
  // The worker blocks every signal for itself only. join() finishes before SIGPIPE is restored and
  // before code is read.
  std::thread([&] {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
    code = start_installer_program(reporter, "");
  }).join();
  ::sigaction(SIGPIPE, &previous, nullptr);
  ASSERT_EQ(code, 33);

  const auto reported = folder_ / "signals";
  // Reads the report and keeps the SigBlk and SigIgn lines. It has fewer than two entries while
  // the file is missing or still being written, which is why it is polled.
  const auto masks = [&] {
    std::map<std::string, std::string> found;
    std::ifstream report(reported);
    for (std::string line; std::getline(report, line);) {
      if (line.starts_with("SigBlk:") || line.starts_with("SigIgn:")) {
        // The key drops the colon, and the value starts at the first non-blank after "SigXxx:",
        // leaving just the hex mask.
        found[line.substr(0, 6)] = line.substr(line.find_first_not_of(" \t", 7));
      }
    }
    return found;
  };
  ASSERT_TRUE(run_until([&] { return masks().size() == 2; }));
  // Signals 1 to 31; the C library keeps the real-time ones above for itself.
  constexpr unsigned long long kStandardSignals = 0x7fffffff;
  for (const auto& [name, mask] : masks()) {
    // If SIGPIPE (signal 13) had stayed ignored, SigIgn would carry bit 12, i.e. 0x1000. 0x1000 &
    // kStandardSignals is not 0, so the check fails.
    EXPECT_EQ(std::stoull(mask, nullptr, 16) & kStandardSignals, 0u) << name << " " << mask;
  }
}

TEST(SplitCommandLineTest, SplitsAsAWindowsProgramWould) {
  struct Case {
    const char* text;
    Words words;
  };
  // Backslashes not followed by a quote stay as they are. 2n backslashes before a quote give n
  // backslashes, and the quote then opens or closes quoting. An odd count gives a literal quote,
  // as in \\\" -> \". Inside quotes, "" yields one literal quote. An unclosed quote runs to the
  // end of the text.
  const Case cases[] = {
      {"/P /UPDATE /R /ARGS", {"/P", "/UPDATE", "/R", "/ARGS"}},
      {"", {}},
      {" /S \t /UPDATE ", {"/S", "/UPDATE"}},
      {R"(a\\b c\)", {R"(a\\b)", R"(c\)"}},
      {R"("C:\My Files\\" "a\"b" "")", {R"(C:\My Files\)", R"(a"b)", ""}},
      {R"(x"y z"w)", {"xy zw"}},
      {R"(\\\"quoted\\\")", {R"(\"quoted\")"}},
      {R"("say ""hi""")", {R"(say "hi")"}},
      {R"("unfinished quote)", {"unfinished quote"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_command_line(c.text), c.words) << c.text;
}

}  // namespace
}  // namespace zolva::platform::gtk
