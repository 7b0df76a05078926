/*
 * Reads the default seat's pointer position and converts it to physical pixels using the scale of
 * the monitor under it.
 */
#include "platform/gtk/pointer_position.hpp"

#include <gtk/gtk.h>

namespace zolva::platform::gtk {

Result<Position> pointer_position() {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return base::fail("no pointer device");
  gint x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  // With no monitor at that point the scale is 1. At scale 2, (100, 50) becomes (200, 100).
  const int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
  return Position{x * scale, y * scale};
}

}  // namespace zolva::platform::gtk
