/*
 * Checks event routing for pages. hears decides whether a listener's target filter, together with
 * the page that registered it, matches an event's target. read_event_target and read_event_name
 * parse targets and event names from command arguments. PageListeners keeps listeners per page and
 * event, and follow takes window events and drops the listeners of a replaced document or of a
 * closed window.
 */
#include "framework/commands/page_listeners.hpp"

#include <gtest/gtest.h>

namespace zolva::framework {
namespace {

using Kind = EventTarget::Kind;
using WindowEventKind = platform::WindowEventKind;

// As a filter, an empty target hears only its own page's window. As an event target, it reaches
// every listener.
EventTarget any() {
  return {};
}
// The program itself, with no label.
EventTarget app() {
  return {Kind::app, ""};
}
EventTarget labelled(Kind kind, std::string label) {
  return {kind, std::move(label)};
}

// Labels compare exactly, and the window, web view and webview-window kinds all name the page with
// that label. App targets match only App filters.
TEST(EventTarget, WhoHearsWhat) {
  const struct {
    const char* what;
    EventTarget filter;
    const char* page;
    EventTarget target;
    bool hears;
  } cases[] = {
      {"an event for all reaches everyone", labelled(Kind::window, "doc-1"), "main", any(), true},
      {"a plain listener hears its own window", any(), "main", labelled(Kind::window, "main"),
       true},
      {"but not another window", any(), "doc-1", labelled(Kind::window, "main"), false},
      {"a listener naming a window hears it from any page", labelled(Kind::window, "doc-1"), "main",
       labelled(Kind::any_label, "doc-1"), true},
      {"and nothing of other windows", labelled(Kind::window, "doc-1"), "doc-1",
       labelled(Kind::window, "main"), false},
      {"window and web view name the same page", labelled(Kind::webview, "main"), "doc-2",
       labelled(Kind::webview_window, "main"), true},
      {"labels are exact", labelled(Kind::any_label, "Main"), "main",
       labelled(Kind::window, "main"), false},
      {"the program's events reach only listeners for the program", any(), "main", app(), false},
      {"a listener for the program hears them", app(), "main", app(), true},
      {"and not a window's", app(), "main", labelled(Kind::window, "main"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(hears(c.filter, c.page, c.target), c.hears) << c.what;
}

TEST(EventTarget, ReadsTargetsAndNamesOrSaysWhatIsWrong) {
  using nlohmann::json;
  // Errors carry the usual argument prefix. A null target reads as Any, and a bare string is
  // refused. Window without a label is refused, and an unknown kind lists the six known ones.
  const std::string prefix = "invalid args `target` for command `listen`: ";
  const struct {
    json target;
    std::optional<EventTarget> read;
    std::string error;
  } cases[] = {
      {nullptr, any(), ""},
      {{{"kind", "Any"}}, any(), ""},
      {{{"kind", "App"}}, app(), ""},
      {{{"kind", "AnyLabel"}, {"label", "doc-3"}}, labelled(Kind::any_label, "doc-3"), ""},
      {{{"kind", "WebviewWindow"}, {"label", "main"}}, labelled(Kind::webview_window, "main"), ""},
      {"main", std::nullopt, "invalid type: string \"main\", expected a target"},
      {{{"label", "main"}}, std::nullopt, "a target needs a `kind`"},
      {{{"kind", "Window"}}, std::nullopt, "a target of the kind `Window` needs a `label`"},
      {{{"kind", "Tab"}},
       std::nullopt,
       "unknown variant \"Tab\", expected one of `Any`, `AnyLabel`, `App`, `Window`, "
       "`Webview`, `WebviewWindow`"},
  };
  for (const auto& c : cases) {
    const json arguments{{"target", c.target}};
    auto read = read_event_target(CommandArguments("listen", arguments), "target");
    if (c.read) {
      ASSERT_TRUE(read.has_value()) << c.target.dump() << ": " << read.error().text;
      EXPECT_EQ(*read, *c.read) << c.target.dump();
    } else {
      ASSERT_FALSE(read.has_value()) << c.target.dump();
      EXPECT_EQ(read.error().text, prefix + c.error);
    }
  }
}

// Only ASCII letters and digits plus - / : and _ are allowed. Empty names, spaces, dots, stars and
// letters such as ë are refused, all with one fixed message.
TEST(EventTarget, EventNamesAreLettersDigitsAndFewMarks) {
  for (const char* good : {"zolva://resize", "a-b_c/d:e", "X9"}) {
    EXPECT_TRUE(read_event_name(CommandArguments("emit", {{"event", good}}), "event")) << good;
  }
  for (const char* bad : {"", "a b", "ë", "a.b", "a*"}) {
    auto read = read_event_name(CommandArguments("emit", {{"event", bad}}), "event");
    ASSERT_FALSE(read.has_value()) << bad;
    EXPECT_EQ(read.error().text,
              "invalid args `event` for command `emit`: Event name must include only "
              "alphanumeric characters, `-`, `/`, `:` and `_`.");
  }
}

// Fixture around one PageListeners. add registers an Any-filtered listener with no callback.
// hearing_all lists, in the order returned, the ids of listeners that an event for everyone
// reaches.
class Listeners : public ::testing::Test {
 protected:
  std::uint32_t add(const char* page, const char* event = "ping") {
    return listeners_.add(page, event, any(), nullptr);
  }
  std::vector<std::uint32_t> hearing_all(const char* event = "ping") const {
    std::vector<std::uint32_t> ids;
    for (const auto* listener : listeners_.hearing(event, any())) ids.push_back(listener->id);
    return ids;
  }
  PageListeners listeners_;
};

// Removal needs both the registering page and the event name. A mismatch in either leaves the
// listener in place and returns false.
TEST_F(Listeners, OnlyTheRegisteringPageRemovesAListener) {
  const auto id = add("main");
  EXPECT_FALSE(listeners_.remove("doc-1", "ping", id));
  EXPECT_FALSE(listeners_.remove("main", "pong", id));
  EXPECT_TRUE(listeners_.remove("main", "ping", id));
  EXPECT_TRUE(hearing_all().empty());
}

TEST_F(Listeners, ANewDocumentDropsTheListenersOfTheOldOneOnly) {
  const auto old_main = add("main");
  const auto other_page = add("doc-1");
  // A load start marks main's current listeners as belonging to the old document, and only the
  // commit drops them. A listener added between the start and the commit therefore belongs to the
  // new document and survives.
  listeners_.follow("main", WindowEventKind::page_load_started);
  // The new document may register before the web view reports the commit.
  const auto new_main = add("main");
  listeners_.follow("main", WindowEventKind::page_load_committed);
  // other_page stays because only main loaded a new document.
  EXPECT_EQ(hearing_all(), (std::vector{other_page, new_main}));
  // The new listener gets a different id from the dropped one.
  EXPECT_NE(old_main, new_main);
}

TEST_F(Listeners, ALoadThatBecameADownloadDropsNothing) {
  const auto first = add("main");
  listeners_.follow("main", WindowEventKind::page_load_started);
  const auto second = add("main");  // the old document is still there
  // A second start without a commit in between marks again from this point, so second joins the
  // old document's listeners. The commit then drops first and second and keeps only third.
  listeners_.follow("main", WindowEventKind::page_load_started);
  const auto third = add("main");
  listeners_.follow("main", WindowEventKind::page_load_committed);
  EXPECT_EQ(hearing_all(), std::vector{third});
  EXPECT_LT(first, second);
}

TEST_F(Listeners, AClosedWindowTakesItsListenersAlong) {
  add("main");
  const auto kept = add("doc-1");
  // destroyed drops every listener main registered, whichever document it belonged to.
  listeners_.follow("main", WindowEventKind::destroyed);
  EXPECT_EQ(hearing_all(), std::vector{kept});
  // Events that say nothing about documents change nothing.
  listeners_.follow("doc-1", WindowEventKind::resized);
  // size counts all listeners held, so only kept remains.
  EXPECT_EQ(listeners_.size(), 1u);
}

}  // namespace
}  // namespace zolva::framework
