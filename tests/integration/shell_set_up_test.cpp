/*
 * Tests set_up_shell on the fake platform: the main window's options and calls on a first run, how
 * a window-state file changes those calls, and that changes caused by a restore are not recorded.
 * They also check the tray item and its menu, the failure paths, and that quitting saves the
 * state. Each test builds through ShellFixture and inspects the calls and options that FakeWindow
 * recorded.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "shell/tray.hpp"
#include "shell_fixture.hpp"

namespace zolva::testing {
namespace {

using Calls = std::vector<std::string>;

class ShellSetUp : public ShellFixture {};

// With no state file, the window is created hidden and then maximized, shown and focused, in that
// order.
TEST_F(ShellSetUp, FirstRunBuildsTheMainWindowHiddenThenMaximizesShowsAndFocusesIt) {
  build();
  ASSERT_TRUE(shell::set_up_shell(*app_).has_value());
  auto main = main_window();
  ASSERT_TRUE(main);
  EXPECT_EQ(main->options.title, "Zolva");
  EXPECT_EQ(main->options.url, "zolva://localhost/index.html");
  EXPECT_EQ(main->options.inner_size, (platform::Size{1360, 860}));
  EXPECT_EQ(main->options.min_inner_size, (platform::Size{980, 620}));
  EXPECT_FALSE(main->options.visible);
  EXPECT_TRUE(main->options.centred);
  const auto& bg = main->options.background;
  EXPECT_EQ(std::vector<int>({bg.red, bg.green, bg.blue, bg.alpha}),
            std::vector<int>({0x0F, 0x0B, 0x29, 0xFF}));
  ASSERT_TRUE(main->options.icon.has_value());
  EXPECT_EQ(main->options.icon->width, 32u);
  // The profile folder lies under the fake data home, and set-up must have created it.
  EXPECT_EQ(main->options.profile_folder, root_ / "data" / "com.zolvamo.desktop");
  EXPECT_TRUE(std::filesystem::is_directory(main->options.profile_folder));
  EXPECT_EQ(main->calls, (Calls{"maximize", "show", "focus"}));
}

TEST_F(ShellSetUp, AnyStateFileKeepsTheShellFromMaximizing) {
  // A valid file and an unreadable one both skip maximizing. Each pass rebuilds app_, replacing
  // the previous app.
  for (const char* content : {"{}", "not json at all"}) {
    write_app_file(".window-state.json", content);
    build();
    ASSERT_TRUE(shell::set_up_shell(*app_).has_value());
    EXPECT_EQ(main_window()->calls, (Calls{"show", "focus"})) << content;
  }
}

// The saved size, position, decorations and fullscreen are applied before showing. The stored
// "visible": false does not keep the window hidden.
TEST_F(ShellSetUp, SavedMainStateIsRestoredWithoutVisibility) {
  write_app_file(".window-state.json", R"({"main":{"width":1000,"height":700,"x":50,"y":60,
    "prev_x":40,"prev_y":30,"maximized":false,"visible":false,"decorated":true,"fullscreen":false}})");
  build();
  ASSERT_TRUE(shell::set_up_shell(*app_).has_value());
  auto main = main_window();
  EXPECT_EQ(main->calls, (Calls{"set_decorations", "set_outer_position", "set_inner_size",
                                "set_fullscreen", "show", "focus"}));
  EXPECT_EQ(main->position, (platform::Position{50, 60}));
  EXPECT_EQ(main->size, (platform::Size{1000, 700}));
}

TEST_F(ShellSetUp, EventsThatARestoreCausesAreNotRecorded) {
  write_app_file(".window-state.json", R"({"main":{"width":1000,"height":700,"x":50,"y":60,
    "prev_x":40,"prev_y":30,"maximized":false,"visible":false,"decorated":true,"fullscreen":false}})");
  build();
  // The desktop reports the restore's own changes while it runs, on its thread.
  platform_->after_window_call = [](FakeWindow& window, std::string_view call) {
    if (call != "set_outer_position" && call != "set_inner_size") return;
    for (const auto kind : {platform::WindowEventKind::moved, platform::WindowEventKind::resized,
                            platform::WindowEventKind::close_requested}) {
      platform::WindowEvent event{kind, {7, 8}, {900, 600}, false, {}};
      window.options.on_event(event);
    }
  };
  // Set-up runs on its own thread so that a deadlock fails the test after a minute instead of
  // hanging it. The thread is detached in that case because it cannot be joined.
  std::promise<void> done;
  auto finished = done.get_future();
  std::thread setting_up([&] {
    EXPECT_TRUE(shell::set_up_shell(*app_).has_value());
    done.set_value();
  });
  if (finished.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
    setting_up.detach();
    FAIL() << "the restore waits for a lock its own thread holds";
  }
  setting_up.join();
  // Clearing the hooks keeps the quit-time save from triggering further fake events.
  platform_->after_window_call = nullptr;
  main_window()->after_call = nullptr;
  // Quitting saves the window state, which is then read back.
  platform_->trays[0]->options.on_menu("quit");
  const auto saved = read_app_file(".window-state.json");
  ASSERT_TRUE(saved.has_value());
  // prev_x and prev_y still hold the file's 40 and 30, not the events' 7 and 8, so events raised
  // during the restore were not recorded.
  EXPECT_NE(saved->find(R"("prev_x": 40,)"), std::string::npos) << *saved;
  EXPECT_NE(saved->find(R"("prev_y": 30,)"), std::string::npos) << *saved;
}

TEST_F(ShellSetUp, TrayItemHasTheShellsIdTooltipAndMenu) {
  build();
  ASSERT_TRUE(shell::set_up_shell(*app_).has_value());
  ASSERT_EQ(platform_->trays.size(), 1u);
  const auto& tray = platform_->trays[0]->options;
  EXPECT_EQ(tray.id, "zolva");
  EXPECT_EQ(tray.tooltip, "Zolva");
  EXPECT_FALSE(tray.menu_on_left_click);
  EXPECT_EQ(tray.icon.width, 32u);
  using Kind = platform::MenuEntry::Kind;
  ASSERT_EQ(tray.menu.size(), 3u);
  EXPECT_EQ(tray.menu[0].kind, Kind::item);
  EXPECT_EQ(tray.menu[0].id, "open");
  EXPECT_EQ(tray.menu[0].text, "Hap Zolvën");
  EXPECT_EQ(tray.menu[1].kind, Kind::separator);
  EXPECT_EQ(tray.menu[2].id, "quit");
  EXPECT_EQ(tray.menu[2].text, "Dil nga Zolva");
  // The app's lookup by id returns the same tray object the platform created.
  EXPECT_EQ(app_->tray_item("zolva"), platform_->trays[0]);
}

// Without a program icon, set-up fails with that error text before any tray is made.
TEST_F(ShellSetUp, FailsWithoutAProgramIconAndMakesNoTray) {
  build([](config::ConfigBundle& bundle) { bundle.program_icon.reset(); });
  auto result = shell::set_up_shell(*app_);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().text, "ikona e programit");
  EXPECT_TRUE(platform_->trays.empty());
}

TEST_F(ShellSetUp, FailsWhenTheMainWindowCannotBeBuilt) {
  build();
  // With window creation failing, set-up fails and makes no tray.
  platform_->fail_windows = true;
  EXPECT_FALSE(shell::set_up_shell(*app_).has_value());
  EXPECT_TRUE(platform_->trays.empty());
}

// Only a released left click brings the window forward. A press, or any other button, does
// nothing.
TEST_F(ShellSetUp, TrayClicksAndMenuEntries) {
  build();
  ASSERT_TRUE(shell::set_up_shell(*app_).has_value());
  auto main = main_window();
  const auto& tray = platform_->trays[0]->options;
  const struct {
    platform::MouseButton button;
    platform::ButtonState state;
    bool shows;
  } clicks[] = {
      {platform::MouseButton::left, platform::ButtonState::released, true},
      {platform::MouseButton::left, platform::ButtonState::pressed, false},
      {platform::MouseButton::right, platform::ButtonState::released, false},
      {platform::MouseButton::middle, platform::ButtonState::released, false},
  };
  for (const auto& click : clicks) {
    main->calls.clear();
    tray.on_click({click.button, click.state, {}});
    const Calls expected = click.shows ? Calls{"unminimize", "show", "focus"} : Calls{};
    EXPECT_EQ(main->calls, expected);
  }
  main->calls.clear();
  // Menu ids are matched exactly: "open" acts, while "Open" and an empty id do nothing, and
  // neither requests a quit.
  tray.on_menu("open");
  EXPECT_EQ(main->calls, (Calls{"unminimize", "show", "focus"}));
  main->calls.clear();
  tray.on_menu("Open");
  tray.on_menu("");
  EXPECT_TRUE(main->calls.empty());
  EXPECT_FALSE(platform_->quit_code.has_value());
}

// The window was maximized on the first run and then hidden, so the saved state records maximized
// true and visible false.
TEST_F(ShellSetUp, QuitEndsWithZeroAfterSavingTheWindowState) {
  build();
  ASSERT_TRUE(shell::set_up_shell(*app_).has_value());
  auto main = main_window();
  main->send(platform::WindowEventKind::close_requested);  // hidden in the tray
  platform_->trays[0]->options.on_menu("quit");
  EXPECT_EQ(platform_->quit_code, 0);
  const auto saved = read_app_file(".window-state.json");
  ASSERT_TRUE(saved.has_value());
  EXPECT_NE(saved->find("\"main\": {"), std::string::npos);
  EXPECT_NE(saved->find("\"maximized\": true"), std::string::npos);
  EXPECT_NE(saved->find("\"visible\": false"), std::string::npos);
}

}  // namespace
}  // namespace zolva::testing
