/*
 * Checks that centred_in places a window in the middle of a work area, offset by the area's
 * origin. On any axis where the window does not fit, it pins the window to the origin instead.
 */
#include "platform/placement.hpp"

#include <gtest/gtest.h>

namespace zolva::platform {
namespace {

TEST(Placement, WindowsAreCentredInTheWorkArea) {
  const struct {
    const char* what;
    Rect area;
    Size window;
    Position expected;
  } cases[] = {
      {"a screen", {{0, 0}, {1920, 1080}}, {1360, 860}, {280, 110}},
      {"an odd remainder rounds towards the start",
       {{0, 0}, {1921, 1081}},
       {1360, 860},
       {280, 110}},
      {"below a top panel", {{0, 27}, {1920, 1053}}, {1360, 860}, {280, 123}},
      {"a monitor right of the primary one", {{1920, 0}, {2560, 1440}}, {1100, 880}, {2650, 280}},
      {"a monitor left of the primary one", {{-1280, 0}, {1280, 1024}}, {1100, 880}, {-1190, 72}},
      {"exactly the area", {{0, 0}, {1360, 860}}, {1360, 860}, {0, 0}},
      {"wider and taller than the area", {{100, 30}, {1024, 738}}, {1360, 860}, {100, 30}},
      {"wider only", {{0, 0}, {1024, 768}}, {1360, 600}, {0, 84}},
  };
  for (const auto& c : cases) {
    // Each axis is worked out alone; below a top panel, y = 27 + (1053 - 860) / 2 = 27 + 96 = 123,
    // with the half pixel dropped.
    EXPECT_EQ(centred_in(c.area, c.window), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace zolva::platform
