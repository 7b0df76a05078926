/*
 * Checks that the pixel buffer matches width times height, reorders each RGBA pixel to ARGB, and
 * wraps one (width, height, bytes) entry in an a(iiay) list.
 */
#include "platform/gtk/icon_pixmap.hpp"

#include <cstdint>
#include <vector>

namespace zolva::platform::gtk {

Result<VariantPtr> icon_pixmaps(const Image& image) {
  // A 64-bit product, so 65536 by 65536 cannot overflow before the comparison.
  const std::uint64_t pixels = std::uint64_t{image.width} * image.height;
  if (image.rgba.size() != pixels * 4) {
    return base::fail("the icon's pixel data does not match its size");
  }
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  if (pixels != 0) {
    std::vector<std::uint8_t> argb(image.rgba.size());
    // Pixel 10,20,30,255 in RGBA becomes 255,10,20,30.
    for (std::size_t i = 0; i < argb.size(); i += 4) {
      argb[i] = image.rgba[i + 3];
      argb[i + 1] = image.rgba[i];
      argb[i + 2] = image.rgba[i + 1];
      argb[i + 3] = image.rgba[i + 2];
    }
    // GLib copies the bytes, so argb may go away afterwards.
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(),
                                                sizeof(std::uint8_t));
    g_variant_builder_add(&builder, "(ii@ay)", static_cast<gint32>(image.width),
                          static_cast<gint32>(image.height), bytes);
  }
  return VariantPtr(g_variant_ref_sink(g_variant_builder_end(&builder)));
}

}  // namespace zolva::platform::gtk
