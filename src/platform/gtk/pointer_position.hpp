#pragma once
#include "platform/window.hpp"

namespace zolva::platform::gtk {

// Main thread. Where the pointer is on the virtual screen, in physical pixels.
Result<Position> pointer_position();

}  // namespace zolva::platform::gtk
