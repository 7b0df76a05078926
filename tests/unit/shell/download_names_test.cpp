/*
 * Tests how a download gets its file name. split_download_name cuts a name into stem and
 * extension, and choose_download_name picks the first usable name from the proposed path, then
 * from the URL path, with a fixed fallback. numbered_download_name adds " (n)" while keeping
 * within kMaxDownloadNameBytes, and choose_download_path tries those numbers in a real folder. The
 * DownloadFolder fixture gives each folder test a fresh directory, while the pure functions are
 * tested without one.
 */
#include "shell/download_names.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace zolva::shell {
namespace {

namespace fs = std::filesystem;

// A fresh, empty Downloads folder per test.
class DownloadFolder : public ::testing::Test {
 protected:
  // The folder name carries the test name and the process id, so different tests and concurrent
  // runs get separate folders; remove_all first clears anything an earlier run left behind.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() /
              ("zolva-downloads-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Marks a name as taken by writing a one-byte file there.
  void take(const std::string& name) const { std::ofstream(folder_ / name) << "x"; }

  // Strips the folder so cases compare bare names.
  std::string chosen(std::string_view name) const {
    return choose_download_path(folder_, name).lexically_relative(folder_).string();
  }

  fs::path folder_;
};

// Splits at the last full stop unless it is the first character, so ".profile" has no extension
// but "..pdf" does; an empty name becomes the fallback "Zolva".
TEST(DownloadNames, SplitsByTheLastFullStop) {
  const struct {
    std::string_view name;
    NameParts parts;
  } cases[] = {
      {"invoice.pdf", {"invoice", ".pdf"}},
      {"README", {"README", ""}},
      {".profile", {".profile", ""}},
      {"archive.tar.gz", {"archive.tar", ".gz"}},
      {"data.", {"data", "."}},
      {"..pdf", {".", ".pdf"}},
      {"", {"Zolva", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_download_name(c.name), c.parts) << c.name;
}

// The proposed path's last component wins when usable. Otherwise the URL path's last segment is
// used, with its percent escapes left as they are, and "Zolva" is used when neither gives a name.
TEST(DownloadNames, TakesTheFirstUsableSource) {
  const struct {
    std::string_view proposed_path;
    std::string_view url_path;
    std::string_view name;
  } cases[] = {
      {"/home/a/Downloads/invoice.pdf", "/files/other.pdf", "invoice.pdf"},
      {"", "/files/q%C3%ABllim.pdf", "q%C3%ABllim.pdf"},       // escapes kept raw
      {"/tmp/", "/files/q%C3%ABllim.pdf", "q%C3%ABllim.pdf"},  // no file-name part
      {"/tmp/raport i ri.pdf", "/x", "raport i ri.pdf"},       // taken exactly
      {"/tmp/fatur\xC3\xAB.pdf", "/x", "fatur\xC3\xAB.pdf"},
      {"/tmp/bad\xFF.pdf", "/files/good.pdf", "good.pdf"},  // not valid UTF-8
      {"", "/files/", "Zolva"},                             // empty last segment
      {"", "/", "Zolva"},
      {"", "text/plain,hello", "Zolva"},             // data: URL, opaque path
      {"", "https://app.example/6d1c-44", "Zolva"},  // blob: URL, opaque path
      {"", "", "Zolva"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_download_name(c.proposed_path, c.url_path), c.name)
        << c.proposed_path << " | " << c.url_path;
  }
}

// Names made only of dots, with or without a trailing space, and names holding a NUL byte are
// refused, so the next source or the fallback is used.
TEST(DownloadNames, UnsafeNamesFallThroughToTheNextSource) {
  const struct {
    std::string_view proposed_path;
    std::string_view url_path;
    std::string_view name;
  } cases[] = {
      {"/tmp/..", "/files/report.pdf", "report.pdf"},
      {"/tmp/.", "/files/report.pdf", "report.pdf"},
      {"/tmp/...", "/files/report.pdf", "report.pdf"},
      {"/tmp/.. ", "/files/report.pdf", "report.pdf"},
      {"", "/files/..", "Zolva"},
      {"", "/a/%2E%2E", "%2E%2E"},  // never decoded, so a plain name
      {std::string_view("/tmp/a\0b.pdf", 12), "/files/report.pdf", "report.pdf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_download_name(c.proposed_path, c.url_path), c.name)
        << c.proposed_path << " | " << c.url_path;
  }
}

// A backslash is not treated as a separator, so "..\\x" is one ordinary name and not a step
// upwards.
TEST(DownloadNames, BackslashIsAnOrdinaryCharacter) {
  const struct {
    std::string_view proposed_path;
    std::string_view url_path;
    std::string_view name;
  } cases[] = {
      {"/tmp/a\\b.pdf", "/files/report.pdf", "a\\b.pdf"},
      {"/tmp/..\\x", "/files/report.pdf", "..\\x"},
      {"", "/a/b\\..\\x", "b\\..\\x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_download_name(c.proposed_path, c.url_path), c.name)
        << c.proposed_path << " | " << c.url_path;
  }
}

TEST(DownloadNames, NamesLongerThanTheFileSystemTakesFallThrough) {
  // 251 + ".pdf" is 255 bytes and is kept; one byte more and the name falls through to the next
  // source.
  const std::string longest = std::string(251, 'a') + ".pdf";
  const std::string too_long = std::string(252, 'a') + ".pdf";
  EXPECT_EQ(choose_download_name("/tmp/" + longest, "/files/report.pdf"), longest);
  EXPECT_EQ(choose_download_name("/tmp/" + too_long, "/files/report.pdf"), "report.pdf");
  EXPECT_EQ(choose_download_name("", "/files/" + too_long), "Zolva");
}

// Only the stem is cut to make room for the number: 247 + 4 for " (2)" + 4 for ".pdf" makes 255,
// and with " (1000)" the stem drops to 244.
TEST(DownloadNames, NumberedNamesStayWithinTheLimit) {
  const auto times = [](int count, std::string_view text) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
  };
  const std::string e_diaeresis = "\xC3\xAB";  // two bytes
  const struct {
    NameParts parts;
    unsigned long long n;
    std::string name;
  } cases[] = {
      {{times(251, "a"), ".pdf"}, 2, times(247, "a") + " (2).pdf"},
      {{times(251, "a"), ".pdf"}, 1000, times(244, "a") + " (1000).pdf"},
      // Cut between characters, never inside one.
      {{times(124, "x") + times(64, e_diaeresis), ".pdf"},
       2,
       times(124, "x") + times(61, e_diaeresis) + " (2).pdf"},
      // An extension that leaves no room for the stem goes.
      {{"r", "." + times(250, "e")}, 2, "r (2)"},
  };
  // With two-byte characters the stem may have at most 255 - 8 = 247 bytes; 124 + 2 × 61 = 246
  // fits, while 62 would need 248, so 61 remain and the name is 254 bytes.
  for (const auto& c : cases) {
    const std::string name = numbered_download_name(c.parts, c.n);
    EXPECT_EQ(name, c.name) << c.parts.stem << c.parts.extension_part;
    EXPECT_LE(name.size(), kMaxDownloadNameBytes);
  }
}

// A free name is kept as it is; a taken one gets the first free number counting up from 2, placed
// between stem and extension as split_download_name cuts them.
TEST_F(DownloadFolder, KeepsAFreeNameAndNumbersATakenOne) {
  // Files accumulate from case to case, as they would in a real Downloads folder.
  const struct {
    std::vector<std::string> taken;
    std::string name;
    std::string chosen;
  } cases[] = {
      {{}, "invoice.pdf", "invoice.pdf"},
      {{"invoice.pdf"}, "invoice.pdf", "invoice (2).pdf"},
      {{"invoice (2).pdf"}, "invoice.pdf", "invoice (3).pdf"},
      {{"README"}, "README", "README (2)"},
      {{".profile"}, ".profile", ".profile (2)"},
      {{"archive.tar.gz"}, "archive.tar.gz", "archive.tar (2).gz"},
      {{"data."}, "data.", "data (2)."},
      {{}, "Zolva", "Zolva"},
      {{"Zolva"}, "Zolva", "Zolva (2)"},
      {{"q%C3%ABllim.pdf"}, "q%C3%ABllim.pdf", "q%C3%ABllim (2).pdf"},
      {{"report (2).pdf"}, "report.pdf", "report.pdf"},  // a gap is not searched past
      {{std::string(251, 'a') + ".pdf"},
       std::string(251, 'a') + ".pdf",
       std::string(247, 'a') + " (2).pdf"},  // shortened to stay a name the folder takes
  };
  for (const auto& c : cases) {
    for (const auto& name : c.taken) take(name);
    EXPECT_EQ(chosen(c.name), c.chosen) << c.name;
  }
}

TEST_F(DownloadFolder, FolderAndLinkCountAsTaken) {
  fs::create_directory(folder_ / "scan.png");
  fs::create_symlink(folder_ / "nowhere", folder_ / "scan (2).png");
  // A directory and a link whose target does not exist both count as taken, so numbering reaches
  // 3.
  EXPECT_EQ(chosen("scan.png"), "scan (3).png");
}

TEST_F(DownloadFolder, UnreadableFolderCountsAsFree) {
  // A path below a regular file cannot be queried; the failure makes the name free.
  take("plain");
  EXPECT_EQ(choose_download_path(folder_ / "plain", "a.pdf"), folder_ / "plain" / "a.pdf");
}

TEST_F(DownloadFolder, GoesOnCountingWhenAllNumbersAreTaken) {
  take("invoice.pdf");
  for (int n = 2; n <= 999; ++n) take("invoice (" + std::to_string(n) + ").pdf");
  // There is no cap at 999: counting goes on past it.
  EXPECT_EQ(chosen("invoice.pdf"), "invoice (1000).pdf");
  take("invoice (1000).pdf");
  EXPECT_EQ(chosen("invoice.pdf"), "invoice (1001).pdf");
}

}  // namespace
}  // namespace zolva::shell
