// The committed badge images: a taskbar overlay is tiny, so a wrong ring, a text box one row off
// or a non-transparent corner is visible at once. These facts are what the badge relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/png.hpp"

namespace zolva {
namespace {

constexpr int kSize = 32;
constexpr double kCentre = kSize / 2.0;
constexpr std::array<std::uint8_t, 4> kWhite = {255, 255, 255, 255};
constexpr std::array<std::uint8_t, 4> kCoral = {0xFF, 0x6B, 0x57, 255};

std::vector<std::uint8_t> read_overlay(const std::string& name) {
  const auto path =
      std::filesystem::path(ZOLVA_TEST_DATA) / ".." / ".." / "resources" / "overlays" / name;
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Distances from the canvas centre to the nearest and the farthest point of pixel (x, y).
double nearest(int x, int y) {
  const auto axis = [](int p) { return std::max({0.0, p - kCentre, kCentre - (p + 1)}); };
  return std::hypot(axis(x), axis(y));
}
double farthest(int x, int y) {
  const auto axis = [](int p) {
    return std::max(std::abs(p - kCentre), std::abs(p + 1 - kCentre));
  };
  return std::hypot(axis(x), axis(y));
}

struct Box {
  int left = kSize, top = kSize, right = -1, bottom = -1;
  void add(int x, int y) {
    left = std::min(left, x), top = std::min(top, y);
    right = std::max(right, x), bottom = std::max(bottom, y);
  }
};

struct Case {
  const char* file;
  int top, bottom;           // ink rows, inclusive
  int min_width, max_width;  // ink width in pixels
};

constexpr Case kCases[] = {
    {"badge-1.png", 9, 21, 6, 10}, {"badge-2.png", 9, 21, 6, 10},
    {"badge-3.png", 9, 21, 6, 10}, {"badge-4.png", 9, 21, 6, 10},
    {"badge-5.png", 9, 21, 6, 10}, {"badge-6.png", 9, 21, 6, 10},
    {"badge-7.png", 9, 21, 6, 10}, {"badge-8.png", 9, 21, 6, 10},
    {"badge-9.png", 9, 21, 6, 10}, {"badge-9plus.png", 10, 19, 17, 17},
};

TEST(OverlayImages, AreThirtyTwoPixelRgbaWithoutInterlace) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    const auto bytes = read_overlay(c.file);
    ASSERT_GE(bytes.size(), 29u);
    // IHDR follows the 8-byte signature and the chunk's length and type.
    EXPECT_EQ(bytes[16] << 24 | bytes[17] << 16 | bytes[18] << 8 | bytes[19], kSize);
    EXPECT_EQ(bytes[20] << 24 | bytes[21] << 16 | bytes[22] << 8 | bytes[23], kSize);
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], 6) << "colour type";
    EXPECT_EQ(bytes[28], 0) << "interlace";
  }
}

TEST(OverlayImages, FollowTheBadgeLayout) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    const auto image = base::decode_png(read_overlay(c.file));
    ASSERT_TRUE(image.has_value()) << image.error().text;
    ASSERT_EQ(image->width, std::uint32_t{kSize});
    const auto pixel = [&](int x, int y) {
      const auto* p = &image->rgba[(std::size_t(y) * kSize + x) * 4];
      return std::array<std::uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    Box ink;
    bool text_reaches_white = false;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const auto p = pixel(x, y);
        if (nearest(x, y) >= 15) {
          EXPECT_EQ(p[3], 0) << "outside the badge at " << x << "," << y;
        } else if (nearest(x, y) >= 13 && farthest(x, y) <= 15) {
          EXPECT_EQ(p, kWhite) << "ring at " << x << "," << y;
        } else if (farthest(x, y) <= 13 && p != kCoral) {
          EXPECT_EQ(p[3], 255) << "disc at " << x << "," << y;
          ink.add(x, y);
          text_reaches_white |= p == kWhite;
        }
      }
    }
    EXPECT_TRUE(text_reaches_white);
    EXPECT_EQ(ink.top, c.top);
    EXPECT_EQ(ink.bottom, c.bottom);
    const int width = ink.right - ink.left + 1;
    EXPECT_GE(width, c.min_width);
    EXPECT_LE(width, c.max_width);
    // Centred: the ink box's middle lies within half a pixel of the canvas centre.
    EXPECT_LE(std::abs((ink.left + ink.right + 1) / 2.0 - kCentre), 0.5);
  }
}

}  // namespace
}  // namespace zolva
