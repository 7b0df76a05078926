#pragma once
// Where a window goes on a monitor. Any thread; no effects.
#include "platform/window.hpp"

namespace zolva::platform {

// The top-left corner of a window of `size` centred in `area` (a monitor's work area, in the
// same units). A window larger than the area keeps its corner in it, so that its title bar
// stays within reach.
constexpr Position centred_in(const Rect& area, Size size) {
  auto start = [](std::int32_t area_start, std::uint32_t area_length, std::uint32_t length) {
    if (length >= area_length) return area_start;
    return area_start + static_cast<std::int32_t>((area_length - length) / 2);
  };
  return {start(area.position.x, area.size.width, size.width),
          start(area.position.y, area.size.height, size.height)};
}

}  // namespace zolva::platform
