/*
 * Creates the notification-area item with a fixed menu and routes its clicks and menu choices to
 * the main window or to app.exit. Both callbacks hold a reference to the app, so the app must
 * outlive the item it keeps under kTrayId. The menu entry ids "open" and "quit" are the ones
 * handle_tray_menu compares.
 */
#include "shell/tray.hpp"

#include "base/main_thread.hpp"
#include "shell/windows.hpp"

namespace zolva::shell {

namespace {

std::vector<platform::MenuEntry> tray_menu() {
  using Kind = platform::MenuEntry::Kind;
  return {
      {Kind::item, "open", "Hap Zolvën", true, false, {}},
      {Kind::separator, "", "", true, false, {}},
      {Kind::item, "quit", "Dil nga Zolva", true, false, {}},
  };
}

}  // namespace

base::Result<void> set_up_tray(framework::App& app) {
  base::assert_main_thread();
  const auto& icon = app.config().program_icon;
  // Without the program icon in the configuration no item is created and set_up_shell fails.
  if (!icon) return base::fail("ikona e programit");
  platform::TrayOptions options;
  options.id = std::string(kTrayId);
  options.icon = *icon;
  options.tooltip = "Zolva";
  options.menu = tray_menu();
  // With the menu off the left button, a left click reaches on_click and shows the window; the
  // menu stays on the other button.
  options.menu_on_left_click = false;
  options.on_menu = [&app](const std::string& id) { handle_tray_menu(app, id); };
  options.on_click = [&app](const platform::TrayClick& click) { handle_tray_click(app, click); };
  auto item = ZOLVA_TRY(app.platform().create_tray_item(std::move(options)));
  return app.add_tray_item(std::string(kTrayId), std::move(item));
}

void handle_tray_click(framework::App& app, const platform::TrayClick& click) {
  base::assert_main_thread();
  // Only the release of the left button counts, so one click shows the window once rather than on
  // both press and release.
  if (click.button == platform::MouseButton::left &&
      click.state == platform::ButtonState::released) {
    show_main_window(app);
  }
}

void handle_tray_menu(framework::App& app, std::string_view entry_id) {
  base::assert_main_thread();
  // Unknown ids, including the separator's empty id, do nothing.
  if (entry_id == "open") {
    show_main_window(app);
  } else if (entry_id == "quit") {
    app.exit(0);
  }
}

}  // namespace zolva::shell
