/*
 * Keeps a WindowState in step with a platform window and writes it back when the window is
 * restored. update_from_window, on_moved and on_resized record size and position only while the
 * window is neither maximized nor minimized, so the normal geometry survives. on_moved also shifts
 * the old place into prev_x/prev_y. restore_window either applies a saved state in a fixed order
 * or, when nothing usable was saved, reads the window's present values as a first state for the
 * caller to store. Every step obeys StateFlags, and the first failing platform call ends the chain
 * with its error.
 */
#include "shell/window_state/window_state_rules.hpp"

#include <cstdint>

namespace zolva::shell {
namespace {

using base::Result;

// When value holds an error, ZOLVA_TRY returns it before the assignment runs, so field keeps its
// old value.
template <class Field, class T>
Result<void> read_into(Field& field, const Result<T>& value) {
  field = ZOLVA_TRY(value);
  return {};
}

// Any corner of the saved outer rectangle inside the monitor: left and top edges
// inclusive, right and bottom exclusive. 64-bit so that no sum can overflow.
bool touches(const platform::Monitor& monitor, const WindowState& state) {
  const auto& rect = monitor.rect;
  const std::int64_t left = rect.position.x;
  const std::int64_t top = rect.position.y;
  const std::int64_t right = left + rect.size.width;
  const std::int64_t bottom = top + rect.size.height;
  const auto inside = [&](std::int64_t x, std::int64_t y) {
    return x >= left && x < right && y >= top && y < bottom;
  };
  const std::int64_t x = state.x;
  const std::int64_t y = state.y;
  const std::int64_t far_x = x + state.width;
  const std::int64_t far_y = y + state.height;
  // Example: a 1920x1080 monitor at (0,0) and a saved x=1900, y=10 touch, because (1900,10) lies
  // inside. With x=1920, every corner falls on or past the exclusive right edge, so they do not
  // touch.
  return inside(x, y) || inside(far_x, y) || inside(x, far_y) || inside(far_x, far_y);
}

// The on/off items that are read the same way wherever they are read.
struct Switch {
  StateFlags flag;
  bool WindowState::*field;
  Result<bool> (platform::Window::*query)() const;
};

// read_switches walks this table, and both update_from_window and read_first_state call it. Adding
// an entry makes both record that item.
constexpr Switch kSwitches[] = {
    {StateFlags::FULLSCREEN, &WindowState::fullscreen, &platform::Window::is_fullscreen},
    {StateFlags::DECORATIONS, &WindowState::decorated, &platform::Window::is_decorated},
    {StateFlags::VISIBLE, &WindowState::visible, &platform::Window::is_visible},
};

Result<void> read_switches(WindowState& state, const platform::Window& window, StateFlags flags) {
  for (const auto& item : kSwitches) {
    if (!has(flags, item.flag)) continue;
    // The query is called through a member-function pointer. The first failure returns its error,
    // and entries already read keep their new values.
    ZOLVA_TRY(read_into(state.*item.field, (window.*item.query)()));
  }
  return {};
}

// The window is shown before focusing, and the focus call's result is returned as the result.
Result<void> show_and_focus(platform::Window& window) {
  ZOLVA_TRY(window.show());
  return window.focus();
}

Result<void> apply_position(platform::Window& window, const WindowState& saved,
                            std::span<const platform::Monitor> monitors) {
  // A maximized window comes back to its normal place first, then maximizes there.
  const platform::Position target = saved.maximized ? platform::Position{saved.prev_x, saved.prev_y}
                                                    : platform::Position{saved.x, saved.y};
  // The target is set for every monitor the saved rectangle touches; when none touches, the window
  // stays where it is.
  for (const auto& monitor : monitors) {
    if (!touches(monitor, saved)) continue;
    ZOLVA_TRY(window.set_outer_position(target));
  }
  return {};
}

Result<void> apply_saved(platform::Window& window, const WindowState& saved, StateFlags flags,
                         std::span<const platform::Monitor> monitors) {
  // Position and size go in before maximize, so the window maximizes from its normal place.
  // Showing comes last, after every other step.
  if (has(flags, StateFlags::DECORATIONS)) {
    ZOLVA_TRY(window.set_decorations(saved.decorated));
  }
  if (has(flags, StateFlags::POSITION)) {
    ZOLVA_TRY(apply_position(window, saved, monitors));
  }
  if (has(flags, StateFlags::SIZE)) {
    ZOLVA_TRY(window.set_inner_size({saved.width, saved.height}));
  }
  // A saved false does not un-maximize the window; only a saved true acts.
  if (has(flags, StateFlags::MAXIMIZED) && saved.maximized) {
    ZOLVA_TRY(window.maximize());
  }
  if (has(flags, StateFlags::FULLSCREEN)) {
    ZOLVA_TRY(window.set_fullscreen(saved.fullscreen));
  }
  // A saved visible of false does nothing; the window is not hidden.
  if (has(flags, StateFlags::VISIBLE) && saved.visible) return show_and_focus(window);
  return {};
}

// A first state for a window nothing was saved for: each named item as it is now.
Result<WindowState> read_first_state(const platform::Window& window, StateFlags flags) {
  // Fields whose flags are not given keep WindowState's default values.
  WindowState state;
  if (has(flags, StateFlags::SIZE)) {
    const auto size = ZOLVA_TRY(window.inner_size());
    state.width = size.width;
    state.height = size.height;
  }
  if (has(flags, StateFlags::POSITION)) {
    const auto position = ZOLVA_TRY(window.outer_position());
    state.x = position.x;
    state.y = position.y;
  }
  if (has(flags, StateFlags::MAXIMIZED)) {
    ZOLVA_TRY(read_into(state.maximized, window.is_maximized()));
  }
  ZOLVA_TRY(read_switches(state, window, flags));
  return state;
}

}  // namespace

Result<void> update_from_window(WindowState& state, const platform::Window& window,
                                StateFlags flags) {
  // Maximized is read for any of the three flags because it also gates size and position.
  // Minimized only gates, so it is read just for SIZE or POSITION.
  bool maximized_now = false;
  bool minimized_now = false;
  if (has(flags, StateFlags::SIZE | StateFlags::POSITION | StateFlags::MAXIMIZED)) {
    ZOLVA_TRY(read_into(maximized_now, window.is_maximized()));
  }
  if (has(flags, StateFlags::SIZE | StateFlags::POSITION)) {
    ZOLVA_TRY(read_into(minimized_now, window.is_minimized()));
  }
  if (has(flags, StateFlags::MAXIMIZED)) state.maximized = maximized_now;
  ZOLVA_TRY(read_switches(state, window, flags));
  // Maximized or minimized sizes and places are not the ones to come back to.
  if (maximized_now || minimized_now) return {};
  if (has(flags, StateFlags::SIZE)) {
    const auto size = ZOLVA_TRY(window.inner_size());
    // A reported size with a zero side, such as 0x600, leaves the stored size unchanged.
    if (size.width > 0 && size.height > 0) {
      state.width = size.width;
      state.height = size.height;
    }
  }
  if (has(flags, StateFlags::POSITION)) {
    const auto position = ZOLVA_TRY(window.outer_position());
    state.x = position.x;
    state.y = position.y;
  }
  return {};
}

RestoreOutcome restore_window(platform::Window& window, const WindowState* saved, StateFlags flags,
                              std::span<const platform::Monitor> monitors) {
  // A saved state equal to the default counts as none, so the window's current values become the
  // first state instead.
  if (saved && !is_default_state(*saved)) {
    return {std::nullopt, apply_saved(window, *saved, flags, monitors)};
  }
  auto first = read_first_state(window, flags);
  // When reading fails there is nothing to store, and the window is not shown.
  if (!first) return {std::nullopt, std::unexpected(first.error())};
  RestoreOutcome outcome{*first, {}};
  // to_store stays set even when showing or focusing fails.
  if (has(flags, StateFlags::VISIBLE)) outcome.result = show_and_focus(window);
  return outcome;
}

void on_moved(WindowState& state, platform::Position new_position, const platform::Window& window) {
  // A failed query counts as not minimized, so the move is recorded.
  if (window.is_minimized().value_or(false)) return;
  state.prev_x = state.x;
  state.prev_y = state.y;
  state.x = new_position.x;
  state.y = new_position.y;
}

void on_resized(WindowState& state, platform::Size new_size, const platform::Window& window) {
  // Failed queries count as false, so the resize is recorded.
  if (window.is_maximized().value_or(false) || window.is_minimized().value_or(false)) return;
  state.width = new_size.width;
  state.height = new_size.height;
}

}  // namespace zolva::shell
