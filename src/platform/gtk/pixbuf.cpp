/*
 * Builds GdkPixbufs from the program's RGBA images and draws an overlay into a copy of an icon. A
 * small cache keyed by the overlay image keeps the overlaid copies.
 */
#include "platform/gtk/pixbuf.hpp"

#include "platform/gtk/glib_handles.hpp"

namespace zolva::platform::gtk {

GObjectPtr<GdkPixbuf> pixbuf_from(const Image& image) {
  const BytesPtr bytes(g_bytes_new(image.rgba.data(), image.rgba.size()));
  // 8-bit RGBA with alpha, so a 32x32 image has a row stride of 128 bytes. g_bytes_new copies the
  // pixels.
  return GObjectPtr<GdkPixbuf>(gdk_pixbuf_new_from_bytes(
      bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
      static_cast<int>(image.height), static_cast<int>(image.width * 4)));
}

GObjectPtr<GdkPixbuf> with_overlay(const GObjectPtr<GdkPixbuf>& icon, const Image& overlay) {
  GObjectPtr<GdkPixbuf> result(gdk_pixbuf_copy(icon.get()));
  const int width = gdk_pixbuf_get_width(result.get());
  const int height = gdk_pixbuf_get_height(result.get());
  // A 48x32 icon gives side 16, so a 64x64 overlay is scaled by 0.25 into the 16x16 square at (32,
  // 16).
  const int side = std::max(1, std::min(width, height) / 2);
  const auto source = pixbuf_from(overlay);
  const double scale_x = static_cast<double>(side) / overlay.width;
  const double scale_y = static_cast<double>(side) / overlay.height;
  // The offsets equal the destination corner, so the overlay's top-left lands on it.
  gdk_pixbuf_composite(source.get(), result.get(), width - side, height - side, side, side,
                       width - side, height - side, scale_x, scale_y, GDK_INTERP_BILINEAR, 255);
  return result;
}

GObjectPtr<GdkPixbuf> OverlaidIcons::with(const std::optional<Image>& overlay) {
  if (!overlay) return icon_;
  for (const auto& [image, pixbuf] : overlaid_) {
    if (image == *overlay) return pixbuf;
  }
  // At the limit the whole cache is dropped, not one entry.
  if (overlaid_.size() == kKept) overlaid_.clear();
  return overlaid_.emplace_back(*overlay, with_overlay(icon_, *overlay)).second;
}

}  // namespace zolva::platform::gtk
