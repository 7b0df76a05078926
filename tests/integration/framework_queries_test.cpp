// The read-only framework groups over the fake desktop: app, window, webview and path.
#include <gtest/gtest.h>

#include "groups_fixture.hpp"

namespace zolva::testing {
namespace {

using nlohmann::json;

class FrameworkQueries : public GroupsFixture {};

// Each case goes through value(), which fails the test if the call is rejected; streaming the
// command names which case broke.
TEST_F(FrameworkQueries, TheProgramDescribesItself) {
  const struct {
    const char* command;
    json answer;
  } cases[] = {
      {"plugin:app|name", "Zolva"},
      {"plugin:app|version", "1.0.1"},
      {"plugin:app|identifier", "com.zolvamo.desktop"},
      {"plugin:app|framework_version", "1.0.1"},
      {"plugin:app|supports_multiple_windows", true},
  };
  for (const auto& c : cases) EXPECT_EQ(value(c.command), c.answer) << c.command;
  // This build names no installer kind.
  EXPECT_EQ(value("plugin:app|bundle_type"), nullptr);
}

// The handler string from handler(7) is "__CHANNEL__:7", so the later remove_listener with
// channelId 7 refers to the same channel. Both calls answer null when they succeed.
TEST_F(FrameworkQueries, TheBackButtonListenerComesAndGoes) {
  EXPECT_EQ(
      value("plugin:app|register_listener", {{"event", "back-button"}, {"handler", handler(7)}}),
      nullptr);
  EXPECT_EQ(value("plugin:app|remove_listener", {{"event", "back-button"}, {"channelId", 7}}),
            nullptr);
  // Only `back-button` is accepted as an event, and a missing `handler` key is refused before
  // anything is registered.
  EXPECT_EQ(error("plugin:app|register_listener", {{"event", "pause"}, {"handler", handler(7)}}),
            "invalid args `event` for command `register_listener`: unknown event `pause`, "
            "expected `back-button`");
  EXPECT_EQ(error("plugin:app|register_listener", {{"event", "back-button"}}),
            "invalid args `handler` for command `register_listener`: command "
            "register_listener missing required key handler");
}

// The third field of each case is the calling window. Without a `label`, a query answers for the
// caller. With `label` "doc-1" sent from "main", it answers for doc-1 instead.
TEST_F(FrameworkQueries, WindowQueriesAnswerForTheCallerOrTheNamedWindow) {
  auto main = main_window();
  auto popup = open_popup("doc-1");
  // The popup's size and focus are set to differ from main's, so a query that answered for the
  // wrong window would fail.
  popup->size = {1100, 880};
  popup->focused = true;
  main->focused = false;
  main->window_traits.resizable = false;
  const struct {
    const char* command;
    json arguments;
    const char* window;
    json answer;
  } cases[] = {
      {"inner_size", json::object(), "main", {{"width", 1360}, {"height", 860}}},
      {"inner_size", json::object(), "doc-1", {{"width", 1100}, {"height", 880}}},
      {"inner_size", {{"label", "doc-1"}}, "main", {{"width", 1100}, {"height", 880}}},
      {"outer_size", json::object(), "main", {{"width", 1368}, {"height", 894}}},
      {"outer_position", json::object(), "main", {{"x", 280}, {"y", 110}}},
      {"inner_position", json::object(), "main", {{"x", 284}, {"y", 140}}},
      {"is_focused", json::object(), "main", false},
      {"is_focused", json::object(), "doc-1", true},
      {"is_resizable", json::object(), "main", false},
      {"is_maximizable", json::object(), "main", true},
      {"is_always_on_top", json::object(), "main", false},
      {"scale_factor", json::object(), "main", 1.0},
      {"title", json::object(), "main", "Zolva"},
      {"theme", json::object(), "main", "light"},
      {"activity_name", json::object(), "main", nullptr},
      {"scene_identifier", json::object(), "main", nullptr},
      {"current_monitor",
       json::object(),
       "main",
       {{"name", "screen"},
        {"scaleFactor", 1.0},
        {"position", {{"x", 0}, {"y", 0}}},
        {"size", {{"width", 1920}, {"height", 1080}}},
        {"workArea",
         {{"position", {{"x", 0}, {"y", 0}}}, {"size", {{"width", 1920}, {"height", 1080}}}}}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value(std::string("plugin:window|") + c.command, c.arguments, c.window), c.answer)
        << c.command << " in " << c.window;
  }
  // The JSON arrays are compared element by element, so this also pins the order "doc-1" before
  // "main".
  EXPECT_EQ(value("plugin:window|get_all_windows"), json({"doc-1", "main"}));
}

TEST_F(FrameworkQueries, MonitorsAndTheCursor) {
  // A second monitor starting at x 1920 extends the desktop to the right of the 1920-wide
  // "screen". Its work area is 24 pixels shorter than its full height.
  platform_->monitor_list.push_back(
      {"side", {{1920, 0}, {1280, 1024}}, {{1920, 0}, {1280, 1000}}, 1.0});
  platform_->cursor = {2000, 12};
  platform_->desktop_theme = platform::Theme::dark;
  EXPECT_EQ(value("plugin:window|primary_monitor")["name"], "screen");
  EXPECT_EQ(value("plugin:window|available_monitors").size(), 2u);
  // x 2000 lies between 1920 and 1920+1280, so the point falls on "side". The fractional y shows
  // that coordinates are read as f64.
  EXPECT_EQ(value("plugin:window|monitor_from_point", {{"x", 2000}, {"y", 5.5}})["name"], "side");
  // Points outside every monitor, to the left or absurdly far out, answer null rather than an
  // error.
  EXPECT_EQ(value("plugin:window|monitor_from_point", {{"x", -1}, {"y", 0}}), nullptr);
  EXPECT_EQ(value("plugin:window|monitor_from_point", {{"x", 1e300}, {"y", 0}}), nullptr);
  EXPECT_EQ(value("plugin:window|cursor_position"), json({{"x", 2000}, {"y", 12}}));
  EXPECT_EQ(value("plugin:window|theme"), "dark");
  // With no monitors at all, both the primary and the current monitor become null instead of
  // failing.
  platform_->monitor_list.clear();
  EXPECT_EQ(value("plugin:window|primary_monitor"), nullptr);
  EXPECT_EQ(value("plugin:window|current_monitor"), nullptr);
}

TEST_F(FrameworkQueries, TheMaximizeToggleFlipsOnlyWindowsThatMayMaximize) {
  auto main = main_window();
  main->maximized = false;
  // The first toggle names main explicitly. The next one gives no label, so it acts on the calling
  // window, which is also "main".
  EXPECT_EQ(value("plugin:window|internal_toggle_maximize", {{"label", "main"}}), nullptr);
  EXPECT_TRUE(main->maximized);
  value("plugin:window|internal_toggle_maximize");
  EXPECT_FALSE(main->maximized);
  // Once main may not maximize, the toggle still succeeds but leaves `maximized` unchanged.
  main->window_traits.maximizable = false;
  value("plugin:window|internal_toggle_maximize");
  EXPECT_FALSE(main->maximized);
}

TEST_F(FrameworkQueries, WindowErrors) {
  EXPECT_EQ(error("plugin:window|inner_size", {{"label", "doc-9"}}), "window `doc-9` not found");
  // A label of the wrong type is refused as an argument error before any window lookup happens.
  EXPECT_EQ(error("plugin:window|is_visible", {{"label", 3}}),
            "invalid args `label` for command `is_visible`: invalid type: integer `3`, expected a "
            "string");
  // The string "1" is not coerced to a number, even though it spells one.
  EXPECT_EQ(error("plugin:window|monitor_from_point", {{"x", "1"}, {"y", 0}}),
            "invalid args `x` for command `monitor_from_point`: invalid type: string \"1\", "
            "expected f64");
  // Changes of windows are not granted at all.
  EXPECT_EQ(error("plugin:window|set_title", {{"label", "main"}, {"value", "x"}}),
            "Command plugin:window|set_title not allowed by ACL");
}

TEST_F(FrameworkQueries, WebViewsSitInTheirWindows) {
  open_popup("doc-1");
  EXPECT_EQ(value("plugin:webview|get_all_webviews"),
            json({{{"label", "doc-1"}, {"windowLabel", "doc-1"}},
                  {{"label", "main"}, {"windowLabel", "main"}}}));
  // With no label, the caller's webview is reported, and its position is the window origin.
  EXPECT_EQ(value("plugin:webview|webview_position"), json({{"x", 0}, {"y", 0}}));
  EXPECT_EQ(value("plugin:webview|webview_size", {{"label", "main"}}),
            json({{"width", 1360}, {"height", 860}}));
  // The toggle is sent from doc-1 without a label, so only doc-1's devtools open. A second toggle
  // closes them again.
  value("plugin:webview|internal_toggle_devtools", json::object(), "doc-1");
  EXPECT_TRUE(platform_->window("doc-1")->devtools_open);
  EXPECT_FALSE(main_window()->devtools_open);
  value("plugin:webview|internal_toggle_devtools", json::object(), "doc-1");
  EXPECT_FALSE(platform_->window("doc-1")->devtools_open);
  EXPECT_EQ(error("plugin:webview|webview_size", {{"label", "gone"}}), "window `gone` not found");
}

TEST_F(FrameworkQueries, KnownFoldersByTheirNumbers) {
  // Home is pointed at a fixed folder so that case 21 has a known answer. Config and data sit
  // under the fixture's root_.
  platform_->folders[platform::KnownFolder::home] = "/home/dentist";
  const std::string config = (root_ / "config").string();
  const std::string data = (root_ / "data").string();
  const struct {
    json arguments;
    std::string folder;
  } cases[] = {
      {{{"directory", 3}}, config},                                               // Config
      {{{"directory", 13}, {"path", nullptr}}, config + "/com.zolvamo.desktop"},  // AppConfig
      {{{"directory", 14}, {"path", "a//b/./c.txt"}}, data + "/com.zolvamo.desktop/a/b/c.txt"},
      {{{"directory", 17}}, data + "/com.zolvamo.desktop/logs"},  // AppLog
      {{{"directory", 20}}, data + "/fonts"},                     // Font
      {{{"directory", 21}, {"path", "x/"}}, "/home/dentist/x/"},  // Home
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value("plugin:path|resolve_directory", c.arguments), c.folder) << c.arguments;
  }
  const struct {
    json arguments;
    std::string error;
  } refused[] = {
      {{{"directory", 0}},
       "invalid args `directory` for command `resolve_directory`: invalid value: integer `0`, "
       "expected a BaseDirectory from 1 to 23"},
      {{{"directory", 24}},
       "invalid args `directory` for command `resolve_directory`: invalid value: integer `24`, "
       "expected a BaseDirectory from 1 to 23"},
      {{{"directory", 23}}, "unknown path: this desktop names no folder for `Template`"},
      {{{"directory", 14}, {"path", "a/../../b"}},
       "invalid args `path` for command `resolve_directory`: cannot traverse directory, rewrite "
       "the path without the use of `../`"},
      {{{"directory", 14}, {"path", "/etc"}},
       "invalid args `path` for command `resolve_directory`: an absolute path does not lie "
       "under the folder"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(error("plugin:path|resolve_directory", c.arguments), c.error) << c.arguments;
  }
}

TEST_F(FrameworkQueries, PathOperations) {
  // Join resolves ".." against the segment before it: "/a" + "b" + "../c" gives "/a/c".
  EXPECT_EQ(value("plugin:path|join", {{"paths", {"/a", "b", "../c"}}}), "/a/c");
  EXPECT_EQ(value("plugin:path|resolve", {{"paths", {"/a", "b"}}}), "/a/b");
  EXPECT_EQ(value("plugin:path|normalize", {{"path", "a//b/."}}), "a/b");
  EXPECT_EQ(value("plugin:path|dirname", {{"path", "/a/b"}}), "/a");
  // Only the last extension counts, so "x.tar.gz" gives ".gz".
  EXPECT_EQ(value("plugin:path|extname", {{"path", "x.tar.gz"}}), ".gz");
  EXPECT_EQ(value("plugin:path|basename", {{"path", "/a/b.txt"}, {"ext", ".txt"}}), "b");
  // A null `ext` strips nothing, so the full name comes back.
  EXPECT_EQ(value("plugin:path|basename", {{"path", "/a/b.txt"}, {"ext", nullptr}}), "b.txt");
  EXPECT_EQ(value("plugin:path|is_absolute", {{"path", "a"}}), false);
  // Argument errors name the bad key. An element of the wrong type, a string in place of an array,
  // and a missing key each produce their own message.
  EXPECT_EQ(error("plugin:path|join", {{"paths", {"a", 1}}}),
            "invalid args `paths` for command `join`: invalid type: integer `1`, expected a "
            "string");
  EXPECT_EQ(error("plugin:path|join", {{"paths", "a"}}),
            "invalid args `paths` for command `join`: invalid type: string \"a\", expected a "
            "sequence of strings");
  EXPECT_EQ(error("plugin:path|normalize"),
            "invalid args `path` for command `normalize`: command normalize missing required key "
            "path");
}

}  // namespace
}  // namespace zolva::testing
