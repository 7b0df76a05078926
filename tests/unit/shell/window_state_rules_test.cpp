/*
 * Tests the rules that move state between a saved WindowState and a live platform::Window.
 * restore_window applies saved state, or captures the window's own state when none is saved.
 * update_from_window reads the live window back into a state, and on_moved and on_resized record
 * window events. FakeWindow answers queries from an Answers value and logs each change it is asked
 * for, in order, so tests compare the exact call sequence. StateFlags select which parts of the
 * state each rule touches.
 */
#include "shell/window_state/window_state_rules.hpp"

#include <gtest/gtest.h>

#include "window_state_printing.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace zolva::shell {
namespace {

using platform::Monitor;
using platform::Position;
using platform::Size;

// What a fake window answers; a name in `failing` makes that change or query fail
// with the text "<name> failed".
struct Answers {
  // The defaults describe a normal window: visible, decorated, 1024x768, at 5,6.
  bool maximized = false;
  bool minimized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;
  Size inner_size{1024, 768};
  Position outer_position{5, 6};
  // Entries match the bare change names ("position", "size", "show") or the query names
  // ("is_decorated", "inner_size"), not the logged texts that carry details.
  std::vector<std::string_view> failing{};
};

// Records every change asked of it, failed ones included, in order.
class FakeWindow final : public platform::Window {
 public:
  explicit FakeWindow(Answers answers = {}) : answers_(std::move(answers)) {}

  // Public so tests compare it directly. Each entry is a change name plus an optional detail, such
  // as "size 800x600" or "fullscreen off".
  std::vector<std::string> calls;

  // The label is always "main".
  const std::string& label() const override { return label_; }
  base::Result<void> show() override { return change("show"); }
  base::Result<void> hide() override { return change("hide"); }
  base::Result<void> focus() override { return change("focus"); }
  base::Result<void> unminimize() override { return change("unminimize"); }
  base::Result<void> maximize() override { return change("maximize"); }
  base::Result<void> set_fullscreen(bool on) override {
    return change("fullscreen", on ? "on" : "off");
  }
  base::Result<void> set_decorations(bool on) override {
    return change("decorations", on ? "on" : "off");
  }
  base::Result<void> set_inner_size(Size size) override {
    return change("size", std::to_string(size.width) + "x" + std::to_string(size.height));
  }
  base::Result<void> set_outer_position(Position position) override {
    return change("position", std::to_string(position.x) + "," + std::to_string(position.y));
  }
  base::Result<void> centre() override { return change("centre"); }
  base::Result<void> set_overlay(const std::optional<platform::Image>&) override {
    return change("overlay");
  }
  base::Result<void> request_attention() override { return change("attention"); }
  base::Result<void> close() override { return change("close"); }

  base::Result<bool> is_visible() const override { return query("is_visible", answers_.visible); }
  base::Result<bool> is_focused() const override { return query("is_focused", false); }
  base::Result<bool> is_minimized() const override {
    return query("is_minimized", answers_.minimized);
  }
  base::Result<bool> is_maximized() const override {
    return query("is_maximized", answers_.maximized);
  }
  base::Result<bool> is_fullscreen() const override {
    return query("is_fullscreen", answers_.fullscreen);
  }
  base::Result<bool> is_decorated() const override {
    return query("is_decorated", answers_.decorated);
  }
  base::Result<Size> inner_size() const override {
    return query("inner_size", answers_.inner_size);
  }
  base::Result<Position> outer_position() const override {
    return query("outer_position", answers_.outer_position);
  }
  // Queries that Answers does not cover give fixed values: not focused, and a scale of 1.0.
  base::Result<double> scale_factor() const override { return query("scale_factor", 1.0); }
  std::string url() const override { return {}; }
  void evaluate_script(const std::string&) override {}

 private:
  // The call is logged before failure is decided, so a failed change still appears in calls. The
  // tests rely on this to see exactly where a sequence stopped.
  base::Result<void> change(const std::string& name, const std::string& detail = {}) {
    calls.push_back(detail.empty() ? name : name + " " + detail);
    if (fails(name)) return base::fail(name + " failed");
    return {};
  }

  // Queries are never logged, so a rule that only reads leaves calls empty.
  template <class T>
  base::Result<T> query(const std::string& name, T value) const {
    if (fails(name)) return base::fail(name + " failed");
    return value;
  }

  // Exact, case-sensitive match against the failing list.
  bool fails(std::string_view name) const {
    return std::ranges::find(answers_.failing, name) != answers_.failing.end();
  }

  std::string label_ = "main";
  Answers answers_;
};

// Turns a result into "ok" or its error text, so that results compare as plain strings.
std::string describe(const base::Result<void>& result) {
  return result ? "ok" : result.error().text;
}

// Builds a monitor with both rectangles set to the same bounds and a scale of 1.0.
Monitor monitor(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) {
  return {"screen", {{x, y}, {width, height}}, {{x, y}, {width, height}}, 1.0};
}

constexpr auto kPlaceAndSize = StateFlags::POSITION | StateFlags::SIZE;
constexpr auto kAllButVisible = StateFlags::ALL & ~StateFlags::VISIBLE;

// The size is always applied, but the position only when some window corner lies on a monitor. A
// monitor covers its left and top edges but not its right and bottom edges. So x 1920 on a monitor
// 1920 wide misses, while x -800 with width 800 puts the right corner at 0, which hits. A window
// whose corners fall on two monitors logs the position twice. In the last row, 2000 + 4294966296 =
// 4294968296, which wrapped to 32 bits would be 1000 and land on the monitor; since no position is
// expected, the sum must not wrap.
TEST(RestoreWindow, PlacesTheWindowOnlyWhenACornerIsOnAMonitor) {
  const struct {
    std::string_view what;
    std::vector<Monitor> monitors;
    WindowState saved;
    std::vector<std::string> calls;
  } cases[] = {
      {"inside",
       {monitor(0, 0, 1920, 1080)},
       {800, 600, 100, 100},
       {"position 100,100", "size 800x600"}},
      {"on the second monitor",
       {monitor(0, 0, 1920, 1080), monitor(-1920, 0, 1920, 1080)},
       {800, 600, -1000, 50},
       {"position -1000,50", "size 800x600"}},
      {"monitor removed", {monitor(0, 0, 1920, 1080)}, {800, 600, 2000, 100}, {"size 800x600"}},
      {"no monitors", {}, {800, 600, 100, 100}, {"size 800x600"}},
      {"left corner on the right edge",
       {monitor(0, 0, 1920, 1080)},
       {800, 600, 1920, 100},
       {"size 800x600"}},
      {"top corner on the bottom edge",
       {monitor(0, 0, 1920, 1080)},
       {800, 600, 100, 1080},
       {"size 800x600"}},
      {"right corner on the left edge",
       {monitor(0, 0, 1920, 1080)},
       {800, 600, -800, 100},
       {"position -800,100", "size 800x600"}},
      {"only the far corner inside",
       {monitor(0, 0, 1920, 1080)},
       {800, 600, -799, -599},
       {"position -799,-599", "size 800x600"}},
      {"window spans two monitors",
       {monitor(0, 0, 1920, 1080), monitor(1920, 0, 1920, 1080)},
       {800, 600, 1500, 100},
       {"position 1500,100", "position 1500,100", "size 800x600"}},
      {"no overflow past 32 bits",
       {monitor(0, 0, 1920, 1080)},
       {4294966296u, 100, 2000, 100},
       {"size 4294966296x100"}},
  };
  for (const auto& c : cases) {
    FakeWindow window;
    // A non-default saved state means nothing new is to be stored.
    const auto outcome = restore_window(window, &c.saved, kPlaceAndSize, c.monitors);
    EXPECT_TRUE(outcome.result) << c.what;
    EXPECT_EQ(outcome.to_store, std::nullopt) << c.what;
    EXPECT_EQ(window.calls, c.calls) << c.what;
  }
}

// Steps always run in the order decorations, position, size, maximize, fullscreen, then show and
// focus. A maximized state is placed at prev_x,prev_y (100,120), not at x,y (-8,-8); a normal one
// uses x,y. "maximize" is called only when the saved state is maximized, while decorations and
// fullscreen are always set, on or off. Show and focus need both the VISIBLE flag and a saved
// visible state.
TEST(RestoreWindow, AppliesTheFlaggedStepsInOrder) {
  const WindowState maximized{1280, 800, -8, -8, 100, 120, true, true, true, false};
  const WindowState normal{900, 700, 40, 50, 0, 0, false, false, false, true};
  const struct {
    std::string_view what;
    WindowState saved;
    StateFlags flags;
    std::vector<std::string> calls;
  } cases[] = {
      {"maximized, as the shell restores its main window",
       maximized,
       kAllButVisible,
       {"decorations on", "position 100,120", "size 1280x800", "maximize", "fullscreen off"}},
      {"maximized, all flags",
       maximized,
       StateFlags::ALL,
       {"decorations on", "position 100,120", "size 1280x800", "maximize", "fullscreen off", "show",
        "focus"}},
      {"hidden, frameless, full screen",
       normal,
       StateFlags::ALL,
       {"decorations off", "position 40,50", "size 900x700", "fullscreen on"}},
      {"maximized flag only", maximized, StateFlags::MAXIMIZED, {"maximize"}},
      {"visible flag only", maximized, StateFlags::VISIBLE, {"show", "focus"}},
  };
  for (const auto& c : cases) {
    FakeWindow window;
    const auto outcome = restore_window(window, &c.saved, c.flags, {{monitor(0, 0, 1920, 1080)}});
    EXPECT_TRUE(outcome.result) << c.what;
    EXPECT_EQ(window.calls, c.calls) << c.what;
  }
}

// Each failing step ends the sequence, and it is itself logged as the last call. Here the
// maximized state is placed at prev 0,0, which is on the 800x600 monitor, so the position is
// applied even though the window is larger than the monitor. With show failing, focus never runs.
TEST(RestoreWindow, FailingStepStopsTheRest) {
  const WindowState saved{1280, 800, 10, 20, 0, 0, true, true, true, false};
  const struct {
    std::string failing;
    std::vector<std::string> calls;
  } cases[] = {
      {"decorations", {"decorations on"}},
      {"position", {"decorations on", "position 0,0"}},
      {"size", {"decorations on", "position 0,0", "size 1280x800"}},
      {"maximize", {"decorations on", "position 0,0", "size 1280x800", "maximize"}},
      {"fullscreen",
       {"decorations on", "position 0,0", "size 1280x800", "maximize", "fullscreen off"}},
      {"show",
       {"decorations on", "position 0,0", "size 1280x800", "maximize", "fullscreen off", "show"}},
  };
  for (const auto& c : cases) {
    FakeWindow window({.failing = {c.failing}});
    const auto outcome =
        restore_window(window, &saved, StateFlags::ALL, {{monitor(0, 0, 800, 600)}});
    EXPECT_EQ(describe(outcome.result), c.failing + " failed");
    EXPECT_EQ(window.calls, c.calls) << c.failing;
  }
}

// When the saved state is null or the default state, nothing is applied except show and focus.
// to_store then holds only the flagged parts read from the window, with the rest left at the
// default state. With VISIBLE set the window is shown even though the stored visible is false.
// Without VISIBLE, visible is not queried and stays true. A failed query stores and shows nothing,
// while a failed show still returns the state that was read.
TEST(RestoreWindow, WithoutSavedStateTakesTheWindowsOwn) {
  const Answers odd{.maximized = true,
                    .visible = false,
                    .decorated = false,
                    .fullscreen = true,
                    .inner_size = {1024, 768},
                    .outer_position = {5, -6}};
  // A value-initialised state passes is_default_state, so passing it behaves like passing nullptr.
  const WindowState zero_default{};
  const struct {
    std::string_view what;
    const WindowState* saved;
    StateFlags flags;
    Answers answers;
    std::optional<WindowState> to_store;
    std::vector<std::string> calls;
    std::string_view result;
  } cases[] = {
      {"nothing saved, all flags",
       nullptr,
       StateFlags::ALL,
       odd,
       WindowState{1024, 768, 5, -6, 0, 0, true, false, false, true},
       {"show", "focus"},
       "ok"},
      {"default state saved counts as none",
       &zero_default,
       kAllButVisible,
       odd,
       WindowState{1024, 768, 5, -6, 0, 0, true, true, false, true},
       {},
       "ok"},
      {"size only",
       nullptr,
       StateFlags::SIZE,
       odd,
       WindowState{.width = 1024, .height = 768},
       {},
       "ok"},
      {"query fails: nothing stored, nothing shown",
       nullptr,
       StateFlags::ALL,
       {.failing = {"is_decorated"}},
       std::nullopt,
       {},
       "is_decorated failed"},
      {"show fails: still stored",
       nullptr,
       StateFlags::ALL,
       {.failing = {"show"}},
       WindowState{.width = 1024, .height = 768, .x = 5, .y = 6},
       {"show"},
       "show failed"},
  };
  for (const auto& c : cases) {
    FakeWindow window(c.answers);
    const auto outcome = restore_window(window, c.saved, c.flags, {{monitor(0, 0, 1920, 1080)}});
    EXPECT_EQ(outcome.to_store, c.to_store) << c.what;
    EXPECT_EQ(window.calls, c.calls) << c.what;
    EXPECT_EQ(describe(outcome.result), c.result) << c.what;
  }
}

// update_from_window only reads: it asks no changes and asks only the queries the flags need. Size
// and position are taken only from a window that is neither maximized nor minimized, and a zero
// width keeps the old size while the position is still taken. prev_x and prev_y are never touched.
// A failed query stops the update but keeps the fields already written, such as fullscreen before
// decorated, or the size before the position.
TEST(UpdateFromWindow, KeepsOnlyNormalSizesAndPlaces) {
  const WindowState before{800, 600, 30, 40, 7, 8, false, true, true, false};
  const struct {
    std::string_view what;
    StateFlags flags;
    Answers answers;
    WindowState after;
    std::string_view result;
  } cases[] = {
      {"normal window",
       StateFlags::ALL,
       {.visible = false,
        .decorated = false,
        .fullscreen = true,
        .inner_size = {1024, 768},
        .outer_position = {-5, 6}},
       {1024, 768, -5, 6, 7, 8, false, false, false, true},
       "ok"},
      {"maximized: size and place kept",
       StateFlags::ALL,
       {.maximized = true},
       {800, 600, 30, 40, 7, 8, true, true, true, false},
       "ok"},
      {"minimized: size and place kept",
       StateFlags::ALL,
       {.minimized = true},
       {800, 600, 30, 40, 7, 8, false, true, true, false},
       "ok"},
      {"zero width: size kept, place taken",
       StateFlags::ALL,
       {.inner_size = {0, 768}},
       {800, 600, 5, 6, 7, 8, false, true, true, false},
       "ok"},
      {"maximized but flag not given",
       StateFlags::SIZE,
       {.maximized = true},
       {800, 600, 30, 40, 7, 8, false, true, true, false},
       "ok"},
      {"visible alone asks nothing else",
       StateFlags::VISIBLE,
       {.visible = false, .failing = {"is_maximized", "is_minimized", "inner_size"}},
       {800, 600, 30, 40, 7, 8, false, false, true, false},
       "ok"},
      {"maximized alone does not ask minimized",
       StateFlags::MAXIMIZED,
       {.maximized = true, .failing = {"is_minimized"}},
       {800, 600, 30, 40, 7, 8, true, true, true, false},
       "ok"},
      {"query fails: earlier fields stay set",
       StateFlags::ALL,
       {.maximized = false, .fullscreen = true, .failing = {"is_decorated"}},
       {800, 600, 30, 40, 7, 8, false, true, true, true},
       "is_decorated failed"},
      {"position fails after the size",
       StateFlags::ALL,
       {.failing = {"outer_position"}},
       {1024, 768, 30, 40, 7, 8, false, true, true, false},
       "outer_position failed"},
      {"maximized query fails first",
       StateFlags::ALL,
       {.failing = {"is_maximized"}},
       before,
       "is_maximized failed"},
  };
  for (const auto& c : cases) {
    FakeWindow window(c.answers);
    WindowState state = before;
    const auto result = update_from_window(state, window, c.flags);
    EXPECT_EQ(state, c.after) << c.what;
    EXPECT_EQ(describe(result), c.result) << c.what;
    EXPECT_TRUE(window.calls.empty()) << c.what;
  }
}

// For a window that is not minimized, a move stores the new x,y and shifts the old x,y (30,40)
// into prev_x,prev_y. A maximized window records moves but not resizes, and a minimized one
// records neither. Failed queries count as a normal window. A resize changes only width and
// height.
TEST(WindowListeners, RecordMovesAndResizesOfANormalWindow) {
  const WindowState before{800, 600, 30, 40, 7, 8};
  const struct {
    std::string_view what;
    Answers answers;
    bool moved_recorded;
    bool resized_recorded;
  } cases[] = {
      {"normal", {}, true, true},
      {"minimized", {.minimized = true}, false, false},
      {"maximized", {.maximized = true}, true, false},
      {"queries fail: counts as normal", {.failing = {"is_minimized", "is_maximized"}}, true, true},
  };
  for (const auto& c : cases) {
    // const, because the listeners only query the window and never change it.
    const FakeWindow window(c.answers);
    WindowState moved = before;
    on_moved(moved, {-100, 200}, window);
    const WindowState moved_to{800, 600, -100, 200, 30, 40};
    EXPECT_EQ(moved, c.moved_recorded ? moved_to : before) << c.what;
    WindowState resized = before;
    on_resized(resized, {1000, 900}, window);
    const WindowState resized_to{1000, 900, 30, 40, 7, 8};
    EXPECT_EQ(resized, c.resized_recorded ? resized_to : before) << c.what;
  }
}

}  // namespace
}  // namespace zolva::shell
