/*
 * Gives gtest a readable form of WindowState for failed comparisons, such as "{800x600 at 30,40
 * prev 7,8}". maximized, hidden, undecorated and fullscreen are printed only when they differ from
 * the default state.
 */
#pragma once
// Readable window states in test failure messages.
#include <ostream>

#include "shell/window_state/window_state_file.hpp"

namespace zolva::shell {

inline void PrintTo(const WindowState& s, std::ostream* out) {
  *out << "{" << s.width << "x" << s.height << " at " << s.x << "," << s.y << " prev " << s.prev_x
       << "," << s.prev_y << (s.maximized ? " maximized" : "") << (s.visible ? "" : " hidden")
       << (s.decorated ? "" : " undecorated") << (s.fullscreen ? " fullscreen" : "") << "}";
}

}  // namespace zolva::shell
