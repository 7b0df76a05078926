// Addresses and files reach the programs the user chose for them, through a private XDG
// tree whose default handler records what it is given.
#include "platform/gtk/system_handlers.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gtk_bus_fixture.hpp"

namespace zolva::platform::gtk {
namespace {

using namespace test_bus;

// Semicolon-separated list used twice: whole as the desktop entry's MimeType value, and split at
// each ';' to write one default line per type. The trailing ';' yields no empty type, because the
// stream ends right after it.
constexpr char kHandledTypes[] =
    "x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;application/pdf;";

// GIO reads the XDG folders once, so the whole program shares one tree.
class SystemHandlersTest : public ::testing::Test {
 protected:
  // Builds the tree once per suite: a temporary folder, a script that appends its first argument
  // to the "opened" log, a desktop entry running that script with "%u", and a mimeapps.list naming
  // that entry as default for every handled type. The XDG variables are set last, and must be set
  // before any GIO lookup happens.
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/zolva-xdg-XXXXXX";
    // mkdtemp rewrites the X's in place, so pattern holds the real folder name afterwards. If it
    // fails, ASSERT returns from this setup early.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    tree_ = pattern;
    std::filesystem::create_directories(tree_ / "data" / "applications");
    std::filesystem::create_directories(tree_ / "config");
    const auto recorder = tree_ / "record.sh";
    // Streaming a std::filesystem::path writes it quoted, so the shell reads the log path as one
    // word. printf '%s\n' "$1" writes the argument exactly, one line per open, and >> keeps
    // earlier lines.
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " << (tree_ / "opened") << "\n";
    ::chmod(recorder.c_str(), 0755);
    // The temporary stream is closed at the end of the statement, so the entry is complete on disk
    // before anything reads it.
    std::ofstream(tree_ / "data" / "applications" / "recorder.desktop")
        << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << recorder.string()
        << " %u\nMimeType=" << kHandledTypes << "\n";
    // Named so the file stays open through the loop below; it is closed when setup returns.
    std::ofstream defaults(tree_ / "config" / "mimeapps.list");
    defaults << "[Default Applications]\n";
    std::istringstream types(kHandledTypes);
    for (std::string type; std::getline(types, type, ';');) {
      defaults << type << "=recorder.desktop\n";
    }
    ::setenv("XDG_DATA_HOME", (tree_ / "data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (tree_ / "data").string().append(":/usr/share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (tree_ / "config").c_str(), 1);
  }
  // Also removes the "opened" log, so nothing carries over to the next run.
  static void TearDownTestSuite() { std::filesystem::remove_all(tree_); }

  // Rereads the whole log on each call. Before the first open there is no file, so this returns an
  // empty list.
  static std::vector<std::string> opened() {
    std::vector<std::string> lines;
    std::ifstream file(tree_ / "opened");
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }

  // The handler runs as a separate process, so lines appear some time after the call. This returns
  // whatever the log holds even if run_until gave up, so a shortfall shows up as a mismatch.
  static std::vector<std::string> wait_for_opened(std::size_t count) {
    run_until([&] { return opened().size() >= count; });
    return opened();
  }

  // Shared by every test in the suite, because the XDG folders are read only once.
  static inline std::filesystem::path tree_;
};

// The log keeps every earlier line, so each address is checked against the growing list. After the
// second address, expected holds two entries.
TEST_F(SystemHandlersTest, AddressesReachTheirHandlerUnchanged) {
  const char* uris[] = {
      "https://zolvamo.com/pacientet?id=7#shenimet",
      "mailto:ana@example.com?subject=Termini",
      "tel:+38344123456",
  };
  std::vector<std::string> expected;
  for (const char* uri : uris) {
    const auto opened_uri = open_with_default_handler(uri);
    ASSERT_TRUE(opened_uri) << opened_uri.error().text;
    expected.emplace_back(uri);
    EXPECT_EQ(wait_for_opened(expected.size()), expected);
  }
}

TEST_F(SystemHandlersTest, FilesReachTheHandlerForTheirType) {
  // The space in the name checks that the path arrives as one argument.
  const auto report = tree_ / "raporti 2.pdf";
  std::ofstream(report) << "%PDF-1.7\n";
  // Earlier tests may already have written to the shared log, so the count is relative to this
  // starting point.
  const std::size_t before = opened().size();
  const auto opened_file = open_file_with_default_handler(report);
  ASSERT_TRUE(opened_file) << opened_file.error().text;
  const auto lines = wait_for_opened(before + 1);
  // The exact count guards lines.back() below.
  ASSERT_EQ(lines.size(), before + 1);
  // GIO hands a local file to a "%u" handler by its path.
  EXPECT_EQ(lines.back(), report.string());
}

TEST_F(SystemHandlersTest, AnAddressNoProgramHandlesFails) {
  // No mimeapps.list line or desktop entry covers this scheme.
  const auto result = open_with_default_handler("zolva-unknown:x");
  ASSERT_FALSE(result);
  // Only the prefix is fixed; the rest of the message comes from GIO.
  EXPECT_TRUE(result.error().text.starts_with("cannot open zolva-unknown:x: "))
      << result.error().text;
}

}  // namespace
}  // namespace zolva::platform::gtk
