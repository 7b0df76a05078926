/*
 * Checks the shell's link and download policies against ShellFixture's fake platform, which
 * records opened addresses and paths, created windows and queued tasks. Links covers which
 * navigations stay inside, which are handed to the default handler and which are dropped, plus
 * new-window requests and pop-up windows. Downloads covers how a destination name is chosen in the
 * downloads folder and which finished files are opened.
 */
#include <gtest/gtest.h>

#include "shell/downloads.hpp"
#include "shell/link_policy.hpp"
#include "shell/windows.hpp"
#include "shell_fixture.hpp"

namespace zolva::testing {
namespace {

using platform::NavigationDecision;

class Links : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    build();
  }
};

TEST_F(Links, NavigationKeepsInternalPagesAndHandsTheRestOn) {
  const struct {
    const char* address;
    NavigationDecision decision;
    const char* handed_on;  // nullptr: nothing
  } cases[] = {
      {"zolva://localhost/index.html", NavigationDecision::allow, nullptr},
      {"http://localhost:8077/", NavigationDecision::allow, nullptr},
      {"https://example.com/a?b=1#frag", NavigationDecision::cancel,
       "https://example.com/a?b=1#frag"},
      {"mailto:info@example.com", NavigationDecision::cancel, "mailto:info@example.com"},
      {"tel:+355 69", NavigationDecision::cancel, "tel:+355 69"},
      {"file:///etc/passwd", NavigationDecision::cancel, nullptr},
      {"ftp://example.com/", NavigationDecision::cancel, nullptr},
      {"not a url", NavigationDecision::cancel, nullptr},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so each check sees only what that address caused.
    platform_->opened_uris.clear();
    EXPECT_EQ(shell::handle_navigation(*app_, c.address), c.decision) << c.address;
    if (c.handed_on) {
      EXPECT_EQ(platform_->opened_uris, std::vector<std::string>{c.handed_on}) << c.address;
    } else {
      EXPECT_TRUE(platform_->opened_uris.empty()) << c.address;
    }
  }
}

// Neither request creates a window; only the https address is handed on.
TEST_F(Links, ExternalNewWindowRequestsGoToTheDefaultHandler) {
  shell::handle_new_window(*app_, "https://example.com/doc#p2");
  shell::handle_new_window(*app_, "file:///tmp/x");
  EXPECT_EQ(platform_->opened_uris, std::vector<std::string>{"https://example.com/doc#p2"});
  EXPECT_TRUE(platform_->windows.empty());
}

// Every pop-up request takes the next sequence number, even one whose window fails. Labels are
// therefore computed from the value read first: the failed request uses first+1 and the
// about:blank window gets first+2. The queued tasks are drained before anything is checked.
TEST_F(Links, PopUpsAreNumberedSizedCentredShownAndFocused) {
  const std::uint64_t first = shell::POPUP_SEQUENCE.load();
  shell::open_popup_window(*app_, "https://localhost/raport");
  platform_->fail_windows = true;
  shell::open_popup_window(*app_, "https://localhost/lost");
  platform_->fail_windows = false;
  shell::open_popup_window(*app_, "about:blank");
  while (!platform_->tasks.empty()) platform_->run_one_task();

  ASSERT_EQ(platform_->windows.size(), 2u);
  auto popup = platform_->window("doc-" + std::to_string(first));
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->options.url, "https://localhost/raport");
  EXPECT_EQ(popup->size, (platform::Size{1100, 880}));
  // Restored by the window-state plug-in first (shown, as it has no saved state), then
  // sized and brought up by the worker.
  const std::vector<std::string> tail{"set_inner_size", "centre", "show", "focus"};
  ASSERT_GE(popup->calls.size(), tail.size());
  // Only the last four calls are compared, because earlier calls come from restoring window state.
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), popup->calls.end() - 4));
  // The failed one used its number up.
  EXPECT_TRUE(platform_->window("doc-" + std::to_string(first + 2)));
}

class Downloads : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    build();
    downloads_ = root_ / "Shkarkime";
    std::filesystem::create_directories(downloads_);
    platform_->folders[platform::KnownFolder::downloads] = downloads_;
  }
  std::filesystem::path downloads_;
};

// An existing invoice.pdf makes the name "invoice (2).pdf", and the proposed path's folder is
// ignored. Percent-escapes in the name are kept as they are, and a data: address with no file name
// falls back to "Zolva".
TEST_F(Downloads, DestinationIsAFreeNameInTheDownloadsFolder) {
  std::ofstream(downloads_ / "invoice.pdf") << "x";
  EXPECT_EQ(shell::handle_download_started(
                *app_, {"https://localhost/f/invoice.pdf", "/home/u/Downloads/invoice.pdf"}),
            (downloads_ / "invoice (2).pdf").string());
  EXPECT_EQ(shell::handle_download_started(*app_, {"https://localhost/files/q%C3%ABllim.pdf", ""}),
            (downloads_ / "q%C3%ABllim.pdf").string());
  EXPECT_EQ(shell::handle_download_started(*app_, {"data:text/plain,hi", ""}),
            (downloads_ / "Zolva").string());
}

// With no downloads folder known, the proposed path is returned unchanged.
TEST_F(Downloads, WithoutADownloadsFolderTheProposedPathStays) {
  platform_->folders.erase(platform::KnownFolder::downloads);
  EXPECT_EQ(shell::handle_download_started(*app_, {"https://localhost/a.pdf", "/x/a.pdf"}),
            "/x/a.pdf");
}

// Only a finished download with a path and a file type that cannot run code is opened. The .exe,
// the unfinished file and the pathless one are all skipped.
TEST_F(Downloads, FinishedFilesOpenUnlessTheyCanRunCode) {
  shell::handle_download_finished(*app_, {"u", "/d/report.pdf", true});
  shell::handle_download_finished(*app_, {"u", "/d/setup.exe", true});
  shell::handle_download_finished(*app_, {"u", "/d/partial.pdf", false});
  shell::handle_download_finished(*app_, {"u", std::nullopt, true});
  EXPECT_EQ(platform_->opened_paths, std::vector<std::filesystem::path>{"/d/report.pdf"});
}

}  // namespace
}  // namespace zolva::testing
