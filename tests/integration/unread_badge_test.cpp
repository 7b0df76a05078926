/*
 * Checks apply_badge on a set-up shell. One count reaches the main window's overlay, the tray
 * tooltip, the launcher count and the global UNREAD_COUNT. Attention is requested only when the
 * count grows while the window lacks focus.
 */
#include "shell/badge.hpp"

#include <gtest/gtest.h>

#include "shell_fixture.hpp"

namespace zolva::testing {
namespace {

class Badge : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    build();
    ASSERT_TRUE(shell::set_up_shell(*app_).has_value());
    // UNREAD_COUNT is a global that outlives each app, so it is reset here to keep earlier tests
    // from changing the growth checks.
    shell::UNREAD_COUNT = 0;
  }
  std::string tooltip() const { return platform_->trays[0]->options.tooltip; }
};

TEST_F(Badge, CountsReachTheOverlayTheTooltipAndTheLauncher) {
  auto main = main_window();
  const struct {
    std::uint32_t count;
    bool overlay;
    const char* tooltip;
  } steps[] = {
      {3, true, "Zolva · 3 njoftime të reja"},
      {1, true, "Zolva · 1 njoftim i ri"},
      {12, true, "Zolva · 12 njoftime të reja"},
      {0, false, "Zolva"},
  };
  for (const auto& step : steps) {
    shell::apply_badge(*app_, step.count);
    EXPECT_EQ(main->overlay.has_value(), step.overlay) << step.count;
    EXPECT_EQ(tooltip(), step.tooltip);
    EXPECT_EQ(platform_->launcher_counts.back(), step.count);
    EXPECT_EQ(shell::UNREAD_COUNT.load(), step.count);
  }
}

TEST_F(Badge, AttentionOnlyWhenTheCountGrowsAndTheWindowLacksFocus) {
  auto main = main_window();
  main->focused = false;
  const struct {
    std::uint32_t count;
    bool focused;
    int attention_requests;  // in total so far
  } steps[] = {
      {3, false, 1}, {3, false, 1}, {2, false, 1}, {5, true, 1}, {6, false, 2},
  };
  for (const auto& step : steps) {
    main->focused = step.focused;
    shell::apply_badge(*app_, step.count);
    EXPECT_EQ(main->attention_requests, step.attention_requests) << step.count;
  }
}

TEST_F(Badge, WithoutAMainWindowTheCountAndTooltipStillChange) {
  // Once the main window is destroyed there is no overlay or attention to set, but the count and
  // tooltip must still update.
  main_window()->send(platform::WindowEventKind::destroyed);
  shell::apply_badge(*app_, 4);
  EXPECT_EQ(shell::UNREAD_COUNT.load(), 4u);
  EXPECT_EQ(tooltip(), "Zolva · 4 njoftime të reja");
}

}  // namespace
}  // namespace zolva::testing
