/*
 * Tests the JSON file that stores one WindowState per window label. write_window_states produces a
 * fixed layout: two-space indent, labels in map order ("doc-1" before "main"), and the ten fields
 * in one set order. read_window_states parses such text back into a WindowStateMap, or gives
 * nullopt. Reading is strict: one fault anywhere, from a missing field to a duplicate or an
 * out-of-range number, drops the whole file, while unknown members and whitespace are skipped.
 * StateFlags arithmetic and is_default_state are checked here as well.
 */
#include "shell/window_state/window_state_file.hpp"

#include <gtest/gtest.h>

#include "window_state_printing.hpp"

namespace zolva::shell {
namespace {

// The six flags together make ALL, which is 63; removing VISIBLE leaves 55, so VISIBLE is the bit
// worth 8. has reports any overlap: it is true for SIZE|VISIBLE against a set that lacks VISIBLE,
// because SIZE is present.
TEST(StateFlagsTest, BitValuesAndSets) {
  EXPECT_EQ(static_cast<std::uint32_t>(StateFlags::ALL), 63u);
  EXPECT_EQ(static_cast<std::uint32_t>(StateFlags::ALL & ~StateFlags::VISIBLE), 55u);
  EXPECT_EQ(StateFlags::SIZE | StateFlags::POSITION | StateFlags::MAXIMIZED | StateFlags::VISIBLE |
                StateFlags::DECORATIONS | StateFlags::FULLSCREEN,
            StateFlags::ALL);
  EXPECT_TRUE(has(StateFlags::ALL & ~StateFlags::VISIBLE, StateFlags::SIZE | StateFlags::VISIBLE));
  EXPECT_FALSE(has(StateFlags::ALL & ~StateFlags::VISIBLE, StateFlags::VISIBLE));
}

// The default state is all zeros, with visible and decorated true and the other two bools false. A
// hidden window or a nonzero prev_x is not the default.
TEST(WindowStateTest, DefaultStateCountsAsNone) {
  EXPECT_TRUE(is_default_state(WindowState{0, 0, 0, 0, 0, 0, false, true, true, false}));
  EXPECT_FALSE(is_default_state(WindowState{.visible = false}));
  EXPECT_FALSE(is_default_state(WindowState{.prev_x = 1}));
}

// Initialisers follow the field order width, height, x, y, prev_x, prev_y, maximized, visible,
// decorated, fullscreen, the same order the file text uses.
const WindowStateMap kTwoWindows{
    {"main", {1280, 800, -8, -31, 100, 120, true, false, true, false}},
    {"doc-1", {900, 700, 2560, 0, -1920, 4, false, true, false, true}},
};

// Must match byte for byte, with no trailing newline after the closing brace.
constexpr std::string_view kTwoWindowsText = R"({
  "doc-1": {
    "width": 900,
    "height": 700,
    "x": 2560,
    "y": 0,
    "prev_x": -1920,
    "prev_y": 4,
    "maximized": false,
    "visible": true,
    "decorated": false,
    "fullscreen": true
  },
  "main": {
    "width": 1280,
    "height": 800,
    "x": -8,
    "y": -31,
    "prev_x": 100,
    "prev_y": 120,
    "maximized": true,
    "visible": false,
    "decorated": true,
    "fullscreen": false
  }
})";

// An empty map is written as "{}" with no newline inside.
TEST(WindowStateFile, WritesTheExactFormat) {
  EXPECT_EQ(write_window_states(kTwoWindows), kTwoWindowsText);
  EXPECT_EQ(write_window_states({}), "{}");
}

// A quote, a backslash and a newline are escaped. The valid two-byte UTF-8 sequence is kept raw,
// and the invalid byte \xFF becomes the replacement character U+FFFD, encoded as \xEF\xBF\xBD.
// Reading, by contrast, refuses a bad label outright.
TEST(WindowStateFile, EscapesLabelsAsJsonStrings) {
  const WindowStateMap states{{"a\"b\\c\n\xC3\xAB\xFF", {}}};
  EXPECT_TRUE(
      write_window_states(states).starts_with("{\n  \"a\\\"b\\\\c\\n\xC3\xAB\xEF\xBF\xBD\": {\n"));
}

// Covers the range limits: a width of 4294967295 is the largest unsigned 32-bit value, and an x of
// -2147483647 - 1 is the smallest signed 32-bit value. That value is written as a subtraction
// because the literal 2147483648 does not fit in an int. A non-ASCII label is included too.
TEST(WindowStateFile, ReadsWhatItWrites) {
  const WindowStateMap extremes{
      {"doc-7", {4294967295u, 0, -2147483647 - 1, 2147483647, 0, 0, false, false, false, false}},
      {"pranë", {}},
  };
  for (const auto& states : {kTwoWindows, extremes, WindowStateMap{}}) {
    EXPECT_EQ(read_window_states(write_window_states(states)), states);
  }
}

// Surrounding blanks, reordered fields and unknown members of any type are skipped, even when
// those members hold duplicate keys or fractions. Only the ten known fields of each window are
// checked.
TEST(WindowStateFile, IgnoresUnknownMembersAndLayout) {
  const auto read = read_window_states(R"( {"main":{"fullscreen":false,"decorated":true,
      "visible":true,"maximized":true,"prev_y":2,"prev_x":1,"y":-5,"x":-3,"height":2,"width":3,
      "note":"x","extra":{"width":"w","width":[1,{"a":1,"a":2}]},"list":[{"x":1.5}],"n":null}} )");
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, (WindowStateMap{{"main", {3, 2, -3, -5, 1, 2, true, true, true, false}}}));
}

// A window object with every field, except that `field` holds the raw JSON `value`;
// an empty value leaves the field out.
std::string window_with(std::string_view field = {}, std::string_view value = {}) {
  // Default values for a good window, in file order. A non-empty value replaces one field's value
  // verbatim, so it can also smuggle in extra members, as the duplicate rows do.
  const std::pair<std::string_view, std::string_view> fields[] = {
      {"width", "1"},
      {"height", "2"},
      {"x", "3"},
      {"y", "4"},
      {"prev_x", "5"},
      {"prev_y", "6"},
      {"maximized", "false"},
      {"visible", "true"},
      {"decorated", "true"},
      {"fullscreen", "false"},
  };
  std::string members;
  for (const auto& [name, good_value] : fields) {
    // An empty value drops the field entirely, which is how the missing-field rows are made.
    if (name == field && value.empty()) continue;
    if (!members.empty()) members += ", ";
    members += "\"" + std::string(name) + "\": " + std::string(name == field ? value : good_value);
  }
  return "{" + members + "}";
}

// A file with a good window "doc-1" and a window "main" as `window_with` makes it.
std::string file_with(std::string_view field, std::string_view value) {
  // "doc-1" is always good, so each rejection shows that one bad window discards the good one as
  // well.
  return R"({"doc-1": )" + window_with() + R"(, "main": )" + window_with(field, value) + "}";
}

// good sets width 7 and must parse, so each row differs from an accepted file only by its stated
// fault. Numbers must be plain integers inside their field's 32-bit range: 1.0, 1e2, -1 as a
// width, 2147483648 as x and -2147483649 as prev_y all fail.
TEST(WindowStateFile, AnyFaultMakesTheWholeFileAbsent) {
  const std::string good = file_with("width", "7");
  ASSERT_TRUE(read_window_states(good));

  const struct {
    std::string_view what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"not JSON", "window state"},
      {"cut short", good.substr(0, good.size() - 1)},
      {"trailing text", good + " {}"},
      {"comment", "/* x */" + good},
      {"an array", "[]"},
      {"a number", "7"},
      {"null", "null"},
      {"window is a number", R"({"main": 1})"},
      {"window is an array", R"({"main": []})"},
      {"window is null", R"({"main": null})"},
      {"empty window", R"({"main": {}})"},
      {"missing width", file_with("width", "")},
      {"missing fullscreen", file_with("fullscreen", "")},
      {"field twice, same value", file_with("fullscreen", R"(false, "fullscreen": false)")},
      {"field twice", file_with("x", R"(3, "y": 4, "x": 9)")},
      {"label twice", R"({"main": )" + window_with() + R"(, "main": )" + window_with() + "}"},
      {"bool as number", file_with("fullscreen", "0")},
      {"bool as string", file_with("visible", R"("true")")},
      {"bool as null", file_with("maximized", "null")},
      {"bool as object", file_with("decorated", "{}")},
      {"number as bool", file_with("width", "true")},
      {"number as string", file_with("height", R"("2")")},
      {"number as array", file_with("prev_x", "[5]")},
      {"fraction", file_with("width", "1.5")},
      {"whole number as fraction", file_with("x", "1.0")},
      {"exponent", file_with("width", "1e2")},
      {"negative width", file_with("width", "-1")},
      {"width over 32 bits", file_with("width", "4294967296")},
      {"width over 64 bits", file_with("width", "18446744073709551616")},
      {"x over 32 bits", file_with("x", "2147483648")},
      {"prev_y under 32 bits", file_with("prev_y", "-2147483649")},
      {"bad UTF-8 in a label", "{\"ma\xFFin\": " + window_with() + "}"},
  };
  // Each row must give nullopt, never a partial map.
  for (const auto& c : cases) EXPECT_EQ(read_window_states(c.text), std::nullopt) << c.what;
}

}  // namespace
}  // namespace zolva::shell
