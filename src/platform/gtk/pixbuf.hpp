#pragma once
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/platform.hpp"

namespace zolva::platform::gtk {

// A pixbuf holding its own copy of the pixels.
GObjectPtr<GdkPixbuf> pixbuf_from(const Image& image);

// `icon` with `overlay` drawn over its lower-right quarter.
GObjectPtr<GdkPixbuf> with_overlay(const GObjectPtr<GdkPixbuf>& icon, const Image& overlay);

}  // namespace zolva::platform::gtk
