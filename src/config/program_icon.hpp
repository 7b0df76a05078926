#pragma once
#include <cstdint>
#include <optional>

#include "base/rgba_image.hpp"

namespace zolva::config {

// The program's icon as RGBA at the size the desktop asks for; a size below 1 in
// either direction means 32 there. None on any failure, silently: the tray then
// refuses to start without it.
std::optional<base::RgbaImage> load_program_icon(std::int64_t width, std::int64_t height);

}  // namespace zolva::config
