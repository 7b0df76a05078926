/*
 * Checks the monitor geometry used by window commands. It covers finding the monitor under a point
 * and the monitor showing the largest part of a window. It also checks the JSON shape pages
 * receive for a monitor, and reading a position argument given in logical or physical pixels.
 */
#include "framework/commands/window_geometry.hpp"

#include <gtest/gtest.h>

namespace zolva::framework {
namespace {

using platform::Monitor;

// A 1080-high screen starting at x with scale 1.0. Its work area is the same but 1040 high.
Monitor screen(const char* name, std::int32_t x, std::uint32_t width) {
  return {name, {{x, 0}, {width, 1080}}, {{x, 0}, {width, 1040}}, 1.0};
}

// left spans x from -1920 to -1 and right from 0 to 2559, both with y from 0 to 1079. They touch
// at x = 0 with no gap.
const std::vector<Monitor> kScreens{screen("left", -1920, 1920), screen("right", 0, 2560)};

std::string name_of(const std::optional<Monitor>& monitor) {
  return monitor ? monitor->name : "(none)";
}

// Bounds include the first pixel and exclude the one at x + width or y + height, so (2560, 5) and
// (5, 1080) fall on no screen.
TEST(WindowGeometry, TheMonitorUnderAPoint) {
  const struct {
    platform::Position point;
    const char* monitor;
  } cases[] = {
      {{0, 0}, "right"},     {{-1, 0}, "left"},     {{-1920, 1079}, "left"}, {{2559, 5}, "right"},
      {{2560, 5}, "(none)"}, {{5, 1080}, "(none)"}, {{-1921, 0}, "(none)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(name_of(monitor_at(kScreens, c.point)), c.monitor) << c.point.x << "," << c.point.y;
  }
}

// A window at x -300 and 800 wide has 300 columns on left and 500 on right, so right wins. A
// window that overlaps no monitor gives none.
TEST(WindowGeometry, TheMonitorShowingMostOfAWindow) {
  const struct {
    platform::Rect window;
    const char* monitor;
  } cases[] = {
      {{{100, 100}, {800, 600}}, "right"},
      {{{-700, 100}, {800, 600}}, "left"},  // 700 of 800 columns on the left
      {{{-300, 100}, {800, 600}}, "right"},
      {{{-5000, 100}, {800, 600}}, "(none)"},
      {{{0, 2000}, {800, 600}}, "(none)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(name_of(monitor_showing(kScreens, c.window)), c.monitor) << c.window.position.x;
  }
}

// Keys come out in this order with camelCase names, and a missing monitor becomes JSON null.
TEST(WindowGeometry, MonitorsAsPagesReceiveThem) {
  EXPECT_EQ(monitor_json(kScreens[0]).dump(),
            R"({"name":"left","scaleFactor":1.0,"position":{"x":-1920,"y":0},)"
            R"("size":{"width":1920,"height":1080},)"
            R"("workArea":{"position":{"x":-1920,"y":0},"size":{"width":1920,"height":1040}}})");
  EXPECT_TRUE(monitor_json(std::nullopt).is_null());
}

// Logical coordinates are multiplied by the scale: 10.4 at scale 2 is 20.8, which becomes 21, and
// 3 becomes 6. Physical coordinates pass through as given. A value too large for a position is
// refused as off every screen. A map without a type, or with a text coordinate, gets the generic
// shape error.
TEST(WindowGeometry, PositionsInLogicalPixelsScaleUp) {
  using nlohmann::json;
  const std::string prefix = "invalid args `at` for command `popup`: ";
  const struct {
    json at;
    double scale;
    std::optional<platform::Position> position;
    std::string error;
  } cases[] = {
      {{{"type", "Physical"}, {"x", 10}, {"y", -4}}, 2.0, platform::Position{10, -4}, ""},
      {{{"type", "Logical"}, {"x", 10.4}, {"y", 3}}, 2.0, platform::Position{21, 6}, ""},
      {{{"type", "Logical"}, {"x", 1e12}, {"y", 3}},
       1.0,
       std::nullopt,
       "the position is off every screen"},
      {{{"type", "Inches"}, {"x", 1}, {"y", 1}},
       1.0,
       std::nullopt,
       "unknown variant \"Inches\", expected `Logical` or `Physical`"},
      {{{"x", 1}, {"y", 1}},
       1.0,
       std::nullopt,
       R"(invalid type: map, expected a position {type: "Logical" | "Physical", x, y})"},
      {{{"type", "Physical"}, {"x", "1"}, {"y", 1}},
       1.0,
       std::nullopt,
       R"(invalid type: map, expected a position {type: "Logical" | "Physical", x, y})"},
  };
  for (const auto& c : cases) {
    const json arguments{{"at", c.at}};
    auto read = read_position(CommandArguments("popup", arguments), "at", c.scale);
    if (c.position) {
      ASSERT_TRUE(read.has_value()) << c.at.dump() << ": " << read.error().text;
      EXPECT_EQ(*read, *c.position) << c.at.dump();
    } else {
      ASSERT_FALSE(read.has_value()) << c.at.dump();
      EXPECT_EQ(read.error().text, prefix + c.error) << c.at.dump();
    }
  }
}

}  // namespace
}  // namespace zolva::framework
