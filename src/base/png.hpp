#pragma once
#include <cstdint>
#include <span>

#include "base/result.hpp"
#include "base/rgba_image.hpp"

namespace zolva::base {

// Decodes a PNG of any colour type into 8-bit RGBA.
Result<RgbaImage> decode_png(std::span<const std::uint8_t> bytes);

}  // namespace zolva::base
