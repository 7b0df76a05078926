#pragma once
#include "platform/window.hpp"

namespace zolva::platform::gtk {

// Main thread. Dark when the desktop asks programs for dark colours or its GTK theme is a
// dark variant ("Adwaita-dark", "Yaru:dark").
Theme desktop_theme();

}  // namespace zolva::platform::gtk
