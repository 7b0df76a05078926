#pragma once
// What the program remembers about each window between runs, and the text of the
// ".window-state.json" file that holds it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zolva::shell {

// Which parts of a window's state to record or apply.
enum class StateFlags : std::uint32_t {
  SIZE = 1,
  POSITION = 2,
  MAXIMIZED = 4,
  VISIBLE = 8,
  DECORATIONS = 16,
  FULLSCREEN = 32,
  ALL = 63,
};

constexpr StateFlags operator|(StateFlags a, StateFlags b) {
  return static_cast<StateFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr StateFlags operator&(StateFlags a, StateFlags b) {
  return static_cast<StateFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
// The complement within `ALL`, so that `ALL & ~VISIBLE` is 55.
constexpr StateFlags operator~(StateFlags a) {
  return static_cast<StateFlags>(~static_cast<std::uint32_t>(a) &
                                 static_cast<std::uint32_t>(StateFlags::ALL));
}
// Whether `set` holds at least one of `any_of`.
constexpr bool has(StateFlags set, StateFlags any_of) {
  return (set & any_of) != StateFlags{};
}

// Sizes and coordinates in physical pixels; the size is the inner size last seen while
// the window was neither maximized nor minimized, the position the outer frame's.
// The default member values are the default state.
struct WindowState {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t prev_x = 0;  // where to come back to when the window was maximized
  std::int32_t prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;
  friend bool operator==(const WindowState&, const WindowState&) = default;
};

// An entry equal to the default state counts as no saved state.
constexpr bool is_default_state(const WindowState& state) {
  return state == WindowState{};
}

// Window label to state.
using WindowStateMap = std::map<std::string, WindowState>;

inline constexpr std::string_view kWindowStateFileName = ".window-state.json";

// The file's text: two-space indentation, fields in declaration order, "{}" when empty,
// no line end after the closing brace. Labels that are not valid UTF-8 are written with
// U+FFFD in place of the bad bytes.
std::string write_window_states(const WindowStateMap& states);

// None (the file counts as absent) unless `text` is one JSON object of window objects,
// each with all ten fields once, of the right type and in range (whole numbers only).
// Unknown members of a window are ignored, whatever their value. A label given twice
// also makes the file absent: the writer never does it, so the file was not ours.
std::optional<WindowStateMap> read_window_states(std::string_view text);

}  // namespace zolva::shell
