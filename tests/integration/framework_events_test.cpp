// Events between pages and from the framework, over the fake desktop.
#include <gtest/gtest.h>

#include "groups_fixture.hpp"

namespace zolva::testing {
namespace {

using nlohmann::json;
using platform::WindowEventKind;

// Drives the event plugin through the pages of main and of popups. Messages a listener receives
// are read back by page and channel number.
class FrameworkEvents : public GroupsFixture {
 protected:
  // Listens from the page of `window` on channel `channel`; answers the listener's id.
  json listen(const char* event, std::uint32_t channel, const char* window = "main",
              json target = {{"kind", "Any"}}) {
    // The page of window registers a listener whose handler is channel channel. The answer is the
    // listener id that unlisten takes.
    return value("plugin:event|listen",
                 {{"event", event}, {"target", target}, {"handler", handler(channel)}}, window);
  }
  // The event names heard on a channel, in arrival order.
  std::vector<std::string> names(const char* window, std::uint32_t channel) const {
    std::vector<std::string> heard;
    for (const auto& message : this->channel(window, channel)) heard.push_back(message["event"]);
    return heard;
  }
};

TEST_F(FrameworkEvents, AWindowsPageHearsItsOwnWindow) {
  // The popup is opened first so that doc-1 has a page that can listen.
  auto popup = open_popup("doc-1");
  const auto id = listen("zolva://resize", 1);
  listen("zolva://resize", 2, "doc-1");
  auto main = main_window();
  // send reads the window's size at the time of sending, so this size becomes the payload.
  main->size = {1000, 700};
  main->send(WindowEventKind::resized);
  // Queued tasks are drained before the channels are read.
  run_tasks();
  ASSERT_EQ(channel("main", 1).size(), 1u);
  EXPECT_EQ(channel("main", 1)[0], json({{"event", "zolva://resize"},
                                         {"id", id},
                                         {"payload", {{"width", 1000}, {"height", 700}}}}));
  // doc-1 listens for the same event name but does not hear main's resize.
  EXPECT_TRUE(channel("doc-1", 2).empty());
}

TEST_F(FrameworkEvents, EveryWindowEventHasItsName) {
  const std::pair<WindowEventKind, const char*> kinds[] = {
      {WindowEventKind::moved, "zolva://move"},
      {WindowEventKind::focused, "zolva://focus"},
      {WindowEventKind::blurred, "zolva://blur"},
      {WindowEventKind::scale_changed, "zolva://scale-change"},
      {WindowEventKind::theme_changed, "zolva://theme-changed"},
  };
  // The channels are 10 to 14, in the order of kinds.
  std::uint32_t channel_id = 10;
  for (const auto& [kind, name] : kinds) listen(name, channel_id++);
  // The theme is set before the events are sent, so the theme_changed payload reads "dark".
  platform_->desktop_theme = platform::Theme::dark;
  for (const auto& [kind, name] : kinds) main_window()->send(kind);
  run_tasks();
  // The move payload is the window's position, the fake's default (280, 110).
  EXPECT_EQ(channel("main", 10)[0]["payload"], json({{"x", 280}, {"y", 110}}));
  EXPECT_EQ(channel("main", 11)[0]["payload"], nullptr);
  EXPECT_EQ(channel("main", 12)[0]["event"], "zolva://blur");
  // The fake's fixed 1.0 factor with the default size.
  EXPECT_EQ(channel("main", 13)[0]["payload"],
            json({{"scaleFactor", 1.0}, {"size", {{"width", 1360}, {"height", 860}}}}));
  EXPECT_EQ(channel("main", 14)[0]["payload"], "dark");
}

TEST_F(FrameworkEvents, APageHearsFilesDraggedOverItsWindowOnly) {
  auto popup = open_popup("doc-1");
  const char* names[] = {"zolva://drag-enter", "zolva://drag-over", "zolva://drag-drop",
                         "zolva://drag-leave"};
  for (const char* name : names) {
    listen(name, 20);
    listen(name, 21, "doc-1");
  }
  const std::vector<std::filesystem::path> files{"/home/ana/Radiografi ë.png", "/tmp/a b.pdf"};
  const json paths = json::array({"/home/ana/Radiografi ë.png", "/tmp/a b.pdf"});
  auto main = main_window();
  main->send_drag(WindowEventKind::drag_entered, {10, 20}, files);
  main->send_drag(WindowEventKind::drag_over, {15, 25});
  // A leave carries no position or files; its payload is an empty object.
  main->send_drag(WindowEventKind::drag_left, {});
  // The position is passed on as it is, negative x included, and a drag without files gets an
  // empty paths array.
  main->send_drag(WindowEventKind::drag_entered, {-3, 0});  // a drag without files
  main->send_drag(WindowEventKind::drag_dropped, {30, 40}, files);
  run_tasks();

  struct Case {
    const char* event;
    json payload;
  };
  const Case expected[] = {
      {"zolva://drag-enter", {{"paths", paths}, {"position", {{"x", 10}, {"y", 20}}}}},
      {"zolva://drag-over", {{"position", {{"x", 15}, {"y", 25}}}}},
      {"zolva://drag-leave", json::object()},
      {"zolva://drag-enter", {{"paths", json::array()}, {"position", {{"x", -3}, {"y", 0}}}}},
      {"zolva://drag-drop", {{"paths", paths}, {"position", {{"x", 30}, {"y", 40}}}}},
  };
  const auto& heard = channel("main", 20);
  // All five drags appear on main's channel, in the order they were sent.
  ASSERT_EQ(heard.size(), std::size(expected));
  for (std::size_t i = 0; i < heard.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(heard[i]["event"], expected[i].event);
    EXPECT_EQ(heard[i]["payload"], expected[i].payload);
  }
  // doc-1 hears none of main's drags.
  EXPECT_TRUE(channel("doc-1", 21).empty());
}

TEST_F(FrameworkEvents, TheMainPageHearsTheCloseRequestTheShellTurnsDown) {
  listen("zolva://close-requested", 3);
  const auto event = main_window()->send(WindowEventKind::close_requested);
  run_tasks();
  // The shell still refuses the close, yet main's page is told about the request.
  EXPECT_TRUE(event.prevent_close);
  EXPECT_EQ(names("main", 3), std::vector<std::string>{"zolva://close-requested"});
}

TEST_F(FrameworkEvents, OtherPagesHearAWindowComeAndGoWhenTheyAskForIt) {
  listen("zolva://window-created", 4);
  listen("zolva://webview-created", 5);
  auto popup = open_popup("doc-1");
  // Both creation events are already on main's channel without draining tasks.
  EXPECT_EQ(channel("main", 4)[0]["payload"], json({{"label", "doc-1"}}));
  EXPECT_EQ(channel("main", 5)[0]["payload"], json({{"label", "doc-1"}}));
  listen("zolva://destroyed", 6, "main", {{"kind", "Window"}, {"label", "doc-1"}});
  // The listener with an Any target on channel 7 hears nothing of doc-1 being destroyed.
  listen("zolva://destroyed", 7);  // about "main" only
  popup->send(WindowEventKind::destroyed);
  run_tasks();
  EXPECT_EQ(names("main", 6), std::vector<std::string>{"zolva://destroyed"});
  EXPECT_TRUE(channel("main", 7).empty());
}

TEST_F(FrameworkEvents, EmitReachesEveryPageAndEmitToOnlyTheTarget) {
  open_popup("doc-1");
  listen("clinic:update", 1, "main");
  listen("clinic:update", 2, "doc-1");
  listen("clinic:update", 3, "main", {{"kind", "Window"}, {"label", "doc-1"}});
  // An emit from doc-1 reaches listeners on every page: channels 1, 2 and 3.
  value("plugin:event|emit", {{"event", "clinic:update"}, {"payload", {{"n", 1}}}}, "doc-1");
  // Targeted at doc-1, payload 2 reaches channel 2 (doc-1's page) and channel 3 (main's listener
  // aimed at doc-1), but not channel 1.
  value("plugin:event|emit_to", {{"target", {{"kind", "AnyLabel"}, {"label", "doc-1"}}},
                                 {"event", "clinic:update"},
                                 {"payload", 2}});
  // With target App, payload 3 reaches none of these three listeners, as the lists below show.
  value("plugin:event|emit_to",
        {{"target", {{"kind", "App"}}}, {"event", "clinic:update"}, {"payload", 3}});
  auto payloads = [&](const char* window, std::uint32_t id) {
    std::vector<json> seen;
    for (const auto& message : channel(window, id)) seen.push_back(message["payload"]);
    return seen;
  };
  EXPECT_EQ(payloads("main", 1), std::vector<json>{json({{"n", 1}})});
  EXPECT_EQ(payloads("doc-1", 2), (std::vector<json>{json({{"n", 1}}), 2}));
  EXPECT_EQ(payloads("main", 3), (std::vector<json>{json({{"n", 1}}), 2}));
}

TEST_F(FrameworkEvents, UnlistenAndNewDocumentsEndListeners) {
  const auto first = listen("ping", 1);
  listen("ping", 2);
  // Only the listener with id first is removed; channel 2 keeps hearing.
  EXPECT_EQ(value("plugin:event|unlisten", {{"event", "ping"}, {"eventId", first}}), nullptr);
  // Unknown ids and other pages' listeners are left alone.
  value("plugin:event|unlisten", {{"event", "ping"}, {"eventId", 999}});
  value("plugin:event|emit", {{"event", "ping"}});
  EXPECT_TRUE(channel("main", 1).empty());
  EXPECT_EQ(channel("main", 2).size(), 1u);

  // After a new page load starts and commits, main's remaining listener on channel 2 hears nothing
  // more, so its count stays 1.
  main_window()->send(WindowEventKind::page_load_started);
  main_window()->send(WindowEventKind::page_load_committed);
  value("plugin:event|emit", {{"event", "ping"}});
  EXPECT_EQ(channel("main", 2).size(), 1u);
}

TEST_F(FrameworkEvents, Errors) {
  // Each bad argument yields an error naming the argument and the command, compared as exact text.
  EXPECT_EQ(error("plugin:event|listen", {{"event", "a b"}, {"handler", handler(1)}}),
            "invalid args `event` for command `listen`: Event name must include only "
            "alphanumeric characters, `-`, `/`, `:` and `_`.");
  EXPECT_EQ(error("plugin:event|listen", {{"event", "ok"}, {"handler", 5}}),
            "invalid args `handler` for command `listen`: invalid type: integer `5`, expected a "
            "channel");
  EXPECT_EQ(error("plugin:event|emit_to", {{"event", "ok"}}),
            "invalid args `target` for command `emit_to`: command emit_to missing required key "
            "target");
  EXPECT_EQ(error("plugin:event|unlisten", {{"event", "ok"}, {"eventId", "1"}}),
            "invalid args `eventId` for command `unlisten`: invalid type: string \"1\", expected "
            "u32");
}

}  // namespace
}  // namespace zolva::testing
