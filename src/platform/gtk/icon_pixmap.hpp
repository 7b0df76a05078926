#pragma once
// Icons as tray hosts read them over D-Bus.
#include <gio/gio.h>

#include "platform/gtk/glib_handles.hpp"
#include "platform/window.hpp"

namespace zolva::platform::gtk {

// The a(iiay) list of one width, height and ARGB32 pixels in network byte order (alpha
// first, not premultiplied). An empty image gives an empty list. Fails when the pixel
// data does not match the image's size.
Result<VariantPtr> icon_pixmaps(const Image& image);

}  // namespace zolva::platform::gtk
