#pragma once
// How a window's remembered state follows the window and is put back onto it.
// All functions: main thread, with the state map locked by the caller. Holding the
// restore lock around `restore_window`, and skipping `on_moved`/`on_resized` while it is
// held, is the caller's part too.
#include <optional>
#include <span>

#include "base/result.hpp"
#include "platform/platform.hpp"
#include "shell/window_state/window_state_file.hpp"

namespace zolva::shell {

// Records the parts of the window's present state that `flags` name. Size and position
// are kept only while the window is neither maximized nor minimized, a size only when
// both sides are non-zero. The first failing query ends it with that query's error;
// fields set before it keep their new values.
base::Result<void> update_from_window(WindowState& state, const platform::Window& window,
                                      StateFlags flags);

struct RestoreOutcome {
  // A state taken from the window, to store under its label; set when there was no
  // saved state and the window could be read, even when showing it then failed.
  std::optional<WindowState> to_store;
  // The first failing step's error; later steps did not run.
  base::Result<void> result;
};

// Applies `saved` (none, or equal to the default: no saved state) with `flags`. The
// position is applied only when the saved rectangle touches one of `monitors`, so a
// window saved on a monitor that is gone stays where the system placed it.
RestoreOutcome restore_window(platform::Window& window, const WindowState* saved, StateFlags flags,
                              std::span<const platform::Monitor> monitors);

// The window's outer frame moved to `new_position`; the old place becomes prev_x/prev_y.
// Not recorded while the window is minimized.
void on_moved(WindowState& state, platform::Position new_position, const platform::Window& window);

// The window's inner size changed to `new_size`; not recorded while it is maximized or
// minimized, so the size to come back to survives.
void on_resized(WindowState& state, platform::Size new_size, const platform::Window& window);

}  // namespace zolva::shell
