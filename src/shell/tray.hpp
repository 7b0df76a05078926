#pragma once
// The shell's item in the notification area: the way back to the main window and the
// only way to end the program.
#include <string_view>

#include "base/result.hpp"
#include "framework/app.hpp"
#include "platform/tray.hpp"

namespace zolva::shell {

inline constexpr std::string_view kTrayId = "zolva";

// Main thread, once, after the main window: creates the item with its menu.
base::Result<void> set_up_tray(framework::App& app);

// Main thread: a mouse event on the item; only a released left button shows the window.
void handle_tray_click(framework::App& app, const platform::TrayClick& click);

// Main thread: a menu entry was chosen.
void handle_tray_menu(framework::App& app, std::string_view entry_id);

}  // namespace zolva::shell
