/*
 * Produces the program's icon at a requested size from six PNGs embedded in the program.
 * load_program_icon clamps the request, and source_for picks the smallest embedded side that
 * covers both dimensions. The chosen PNG is decoded and returned as it is when it already matches
 * the request; otherwise resample averages it to the target size, enlarging only when the request
 * exceeds 256.
 */
#include "config/program_icon.hpp"

#include <array>
#include <span>

#include "base/png.hpp"
#include "program_icons.hpp"

namespace zolva::config {

namespace {

// One embedded icon: its side in pixels and a function that returns its PNG bytes.
struct EmbeddedIcon {
  std::uint32_t side;
  std::span<const unsigned char> (*png)();
};

// Must stay in ascending order of side, because source_for returns the first entry that is large
// enough; for example, a 40×20 request picks 48.
constexpr std::array<EmbeddedIcon, 6> kIcons{{{16, icons::icon_16},
                                              {24, icons::icon_24},
                                              {32, icons::icon_32},
                                              {48, icons::icon_48},
                                              {64, icons::icon_64},
                                              {256, icons::icon_256}}};

// The drawn size closest from above, so scaling only ever shrinks.
const EmbeddedIcon& source_for(std::uint32_t width, std::uint32_t height) {
  for (const auto& icon : kIcons) {
    if (icon.side >= width && icon.side >= height) return icon;
  }
  // Requests above 256 in either direction fall back to the largest icon, which resample then
  // enlarges.
  return kIcons.back();
}

// Area-average resampling: each target pixel averages the source pixels it covers,
// weighted by alpha so transparent edges do not darken.
base::RgbaImage resample(const base::RgbaImage& source, std::uint32_t width, std::uint32_t height) {
  base::RgbaImage target{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  const double step_x = static_cast<double>(source.width) / width;
  const double step_y = static_cast<double>(source.height) / height;
  for (std::uint32_t ty = 0; ty < height; ++ty) {
    for (std::uint32_t tx = 0; tx < width; ++tx) {
      double sum[4] = {0, 0, 0, 0}, weight = 0;
      // x0..x1 and y0..y1 are the source span under this target pixel, at least one pixel wide
      // even when enlarging. For example, shrinking 48 to 40 gives step 1.2, so tx = 1 covers
      // source columns 1 up to 2.
      const auto x0 = static_cast<std::uint32_t>(tx * step_x);
      const auto y0 = static_cast<std::uint32_t>(ty * step_y);
      const auto x1 = std::max(x0 + 1, static_cast<std::uint32_t>((tx + 1) * step_x));
      const auto y1 = std::max(y0 + 1, static_cast<std::uint32_t>((ty + 1) * step_y));
      for (std::uint32_t sy = y0; sy < std::min(y1, source.height); ++sy) {
        for (std::uint32_t sx = x0; sx < std::min(x1, source.width); ++sx) {
          const std::uint8_t* p = &source.rgba[(std::size_t{sy} * source.width + sx) * 4];
          const double alpha = p[3] / 255.0;
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * alpha;
          sum[3] += p[3];
          weight += alpha;
        }
      }
      // count is the number of source pixels visited. Alpha is therefore a plain mean, while
      // colour is divided by the alpha sum; an all-transparent area gets colour 0 and alpha 0.
      const double count =
          static_cast<double>(std::min(x1, source.width) - x0) * (std::min(y1, source.height) - y0);
      std::uint8_t* out = &target.rgba[(std::size_t{ty} * width + tx) * 4];
      for (int c = 0; c < 3; ++c) {
        out[c] = weight > 0 ? static_cast<std::uint8_t>(sum[c] / weight + 0.5) : 0;
      }
      out[3] = static_cast<std::uint8_t>(sum[3] / count + 0.5);
    }
  }
  return target;
}

}  // namespace

std::optional<base::RgbaImage> load_program_icon(std::int64_t width, std::int64_t height) {
  // Sizes below 1 become 32 and sizes above 1024 are capped at 1024, so a 0×5000 request becomes
  // 32×1024.
  const auto target_width =
      static_cast<std::uint32_t>(width < 1 ? 32 : std::min<std::int64_t>(width, 1024));
  const auto target_height =
      static_cast<std::uint32_t>(height < 1 ? 32 : std::min<std::int64_t>(height, 1024));
  const EmbeddedIcon& source = source_for(target_width, target_height);
  auto decoded = base::decode_png(source.png());
  if (!decoded) return std::nullopt;
  // An exact match skips resampling.
  if (decoded->width == target_width && decoded->height == target_height) return *decoded;
  return resample(*decoded, target_width, target_height);
}

}  // namespace zolva::config
