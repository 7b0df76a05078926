#pragma once
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/platform.hpp"

namespace zolva::platform::gtk {

// A pixbuf holding its own copy of the pixels.
GObjectPtr<GdkPixbuf> pixbuf_from(const Image& image);

// `icon` with `overlay` drawn over its lower-right quarter.
GObjectPtr<GdkPixbuf> with_overlay(const GObjectPtr<GdkPixbuf>& icon, const Image& overlay);

// A window icon and the overlaid versions of it made so far: the unread count switches among
// a few overlays, and each is drawn only once. Main thread.
class OverlaidIcons {
 public:
  explicit OverlaidIcons(const Image& icon) : icon_(pixbuf_from(icon)) {}

  // The icon with `overlay`, or the plain icon when there is none.
  GObjectPtr<GdkPixbuf> with(const std::optional<Image>& overlay);

 private:
  static constexpr std::size_t kKept = 16;  // far more than the program has overlays

  GObjectPtr<GdkPixbuf> icon_;
  std::vector<std::pair<Image, GObjectPtr<GdkPixbuf>>> overlaid_;
};

}  // namespace zolva::platform::gtk
