#pragma once
// Creates the GTK + WebKitGTK backend.
#include <memory>

#include "platform/platform.hpp"

namespace zolva::platform::gtk {

// Main thread. Fails with the reason when no display can be opened.
Result<std::unique_ptr<Platform>> make_gtk_platform();

// The icon size window managers ask for most; GTK itself does not report one.
Size default_icon_size();

}  // namespace zolva::platform::gtk
