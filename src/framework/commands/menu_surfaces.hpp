#pragma once
// Where the pages' menus are shown: as the menu bar of one window, as the program's menu
// (the bar of every window without one of its own), in a tray icon, or as a pop-up. Every
// change to a menu is drawn again wherever it shows, and the user's choices come back here:
// check items flip, predefined items act on their window, and the item's page hears of it.
//
// Threads: main thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/commands/menu_model.hpp"
#include "platform/window.hpp"

namespace zolva::framework {

class App;

class MenuSurfaces : public std::enable_shared_from_this<MenuSurfaces> {
 public:
  // Each answers the menu it replaced, or null.
  std::shared_ptr<MenuNode> set_app_menu(App& app, std::shared_ptr<MenuNode> menu);
  std::shared_ptr<MenuNode> set_window_menu(App& app, platform::Window& window,
                                            std::shared_ptr<MenuNode> menu);
  // A null menu leaves the tray icon without one.
  base::Result<void> set_tray_menu(App& app, const std::string& tray_id,
                                   std::shared_ptr<MenuNode> menu);
  // What a tray icon's menu entry calls when the user chooses it.
  platform::MenuChosen tray_chooser(App& app, std::string tray_id);

  base::Result<void> popup(App& app, platform::Window& window, std::shared_ptr<MenuNode> menu,
                           std::optional<platform::Position> at);

  // Draws the app menu on a new window.
  void window_created(App& app, platform::Window& window);
  void window_gone(const std::string& label);
  void tray_gone(const std::string& tray_id);

  // Draws again every surface whose menu holds `changed`.
  void redraw(App& app, const MenuNode& changed);

 private:
  void draw_window(App& app, platform::Window& window);
  base::Result<void> draw_tray(App& app, const std::string& tray_id);
  platform::MenuChosen chooser(App& app, std::shared_ptr<MenuNode> menu,
                               std::optional<std::string> window_label);
  void chosen(App& app, const MenuNode& menu, const std::optional<std::string>& window_label,
              const std::string& entry_id);

  std::shared_ptr<MenuNode> app_menu_;
  std::map<std::string, std::shared_ptr<MenuNode>, std::less<>> window_menus_;
  std::map<std::string, std::shared_ptr<MenuNode>, std::less<>> tray_menus_;
};

}  // namespace zolva::framework
