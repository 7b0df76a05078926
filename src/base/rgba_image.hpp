#pragma once
#include <cstdint>
#include <vector>

namespace zolva::base {

// Rows from the top, four bytes per pixel: red, green, blue, alpha.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
  friend bool operator==(const RgbaImage&, const RgbaImage&) = default;
};

}  // namespace zolva::base
