#pragma once
// GTK menus drawn from the platform's menu entries: a window's menu bar and pop-up menus.
//
// Threads: main thread only; `chosen` is called there.
#include <gtk/gtk.h>

#include <vector>

#include "platform/menu.hpp"

namespace zolva::platform::gtk {

// Adds `entries` to `shell`. A chosen entry's id reaches `chosen` from an idle callback,
// once the menu has closed, so that `chosen` may replace the menu itself.
void fill_menu_shell(GtkMenuShell* shell, const std::vector<MenuEntry>& entries, MenuChosen chosen);

}  // namespace zolva::platform::gtk
