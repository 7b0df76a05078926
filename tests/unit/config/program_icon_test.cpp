/*
 * Checks the program icon loader: asked sizes pass through, and a width or height below one
 * becomes 32. The pixels come back as four bytes per pixel, row by row, with alpha as the fourth
 * byte.
 */
#include "config/program_icon.hpp"

#include <gtest/gtest.h>

namespace zolva::config {
namespace {

TEST(ProgramIcon, LoadsTheAskedSizeWithASizeBelowOneMeaning32) {
  const struct {
    std::int64_t width, height;
    std::uint32_t expected_width, expected_height;
  } cases[] = {
      {32, 32, 32, 32},     {0, 0, 32, 32},   {-5, 48, 32, 48},
      {256, 256, 256, 256}, {20, 40, 20, 40}, {48, 0, 48, 32},
  };
  for (const auto& c : cases) {
    const auto icon = load_program_icon(c.width, c.height);
    ASSERT_TRUE(icon.has_value()) << c.width << "x" << c.height;
    EXPECT_EQ(icon->width, c.expected_width);
    EXPECT_EQ(icon->height, c.expected_height);
    // Each pixel takes four bytes, so a 20x40 icon must hold 20*40*4 = 3200 bytes.
    EXPECT_EQ(icon->rgba.size(), std::size_t{c.expected_width} * c.expected_height * 4);
  }
}

TEST(ProgramIcon, HasTransparentCornersAndAnOpaqueMark) {
  const auto icon = load_program_icon(32, 32);
  ASSERT_TRUE(icon.has_value());
  // Pixel (x, y) starts at byte (y*width + x)*4, and its alpha is three bytes further on. For (31,
  // 31) on a 32-wide icon that is (31*32+31)*4+3 = 4095, the last byte.
  const auto alpha = [&](std::uint32_t x, std::uint32_t y) {
    return icon->rgba[(std::size_t{y} * icon->width + x) * 4 + 3];
  };
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(31, 31), 0);
  int opaque = 0;
  for (std::uint32_t y = 0; y < 32; ++y)
    for (std::uint32_t x = 0; x < 32; ++x) opaque += alpha(x, y) == 255;
  // More than 100 of the 1024 pixels must be fully opaque, so an icon that is nearly all
  // transparent fails.
  EXPECT_GT(opaque, 100);
}

}  // namespace
}  // namespace zolva::config
