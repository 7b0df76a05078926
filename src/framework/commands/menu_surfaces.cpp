/*
 * Tracks which menu each surface shows: one app-wide menu, per-window menus keyed by label, and
 * tray menus keyed by tray id. A window shows its own entry in window_menus_ if it has one, and
 * otherwise the app menu. redraw redraws every surface whose shown menu holds a changed node.
 * Choices return through callbacks that hold a weak pointer to this object, so a callback fired
 * after it is destroyed does nothing. chosen looks up the clicked node by entry id and acts on it.
 */
#include "framework/commands/menu_surfaces.hpp"

#include "base/main_thread.hpp"
#include "framework/app.hpp"

namespace zolva::framework {

namespace {

// Every result is discarded, so a command the window refuses fails silently.
void run_predefined(platform::Window& window, PredefinedItem item) {
  using platform::EditingCommand;
  switch (item) {
    case PredefinedItem::copy:
      (void)window.run_editing_command(EditingCommand::copy);
      break;
    case PredefinedItem::cut:
      (void)window.run_editing_command(EditingCommand::cut);
      break;
    case PredefinedItem::paste:
      (void)window.run_editing_command(EditingCommand::paste);
      break;
    case PredefinedItem::select_all:
      (void)window.run_editing_command(EditingCommand::select_all);
      break;
    case PredefinedItem::undo:
      (void)window.run_editing_command(EditingCommand::undo);
      break;
    case PredefinedItem::redo:
      (void)window.run_editing_command(EditingCommand::redo);
      break;
    case PredefinedItem::minimize:
      (void)window.minimize();
      break;
    case PredefinedItem::maximize:
      (void)(window.is_maximized().value_or(false) ? window.unmaximize() : window.maximize());
      break;
    case PredefinedItem::fullscreen:
      (void)window.set_fullscreen(!window.is_fullscreen().value_or(false));
      break;
    default:
      break;  // drawn greyed out: nothing to do here
  }
}

}  // namespace

std::shared_ptr<MenuNode> MenuSurfaces::set_app_menu(App& app, std::shared_ptr<MenuNode> menu) {
  base::assert_main_thread();
  auto previous = std::exchange(app_menu_, std::move(menu));
  for (const auto& window : app.windows()) {
    // Windows with their own slot keep their menu, and only the others are redrawn.
    if (!window_menus_.contains(window->label())) draw_window(app, *window);
  }
  return previous;
}

std::shared_ptr<MenuNode> MenuSurfaces::set_window_menu(App& app, platform::Window& window,
                                                        std::shared_ptr<MenuNode> menu) {
  base::assert_main_thread();
  // operator[] creates the slot. A null menu therefore still occupies it, and the window then
  // shows no menu bar instead of falling back to the app menu.
  auto& slot = window_menus_[window.label()];
  auto previous = std::exchange(slot, std::move(menu));
  draw_window(app, window);
  return previous;
}

base::Result<void> MenuSurfaces::set_tray_menu(App& app, const std::string& tray_id,
                                               std::shared_ptr<MenuNode> menu) {
  base::assert_main_thread();
  // A null menu erases the entry, and draw_tray then clears the tray's menu. If no tray icon has
  // that id, the map is still updated before draw_tray fails.
  if (menu) {
    tray_menus_[tray_id] = std::move(menu);
  } else {
    tray_menus_.erase(tray_id);
  }
  return draw_tray(app, tray_id);
}

platform::MenuChosen MenuSurfaces::tray_chooser(App& app, std::string tray_id) {
  base::assert_main_thread();
  // Unlike chooser, this looks up the tray's current menu at click time, so a menu set after
  // drawing is the one searched.
  return [weak = weak_from_this(), &app, tray_id = std::move(tray_id)](const std::string& entry) {
    auto self = weak.lock();
    if (!self) return;
    auto menu = self->tray_menus_.find(tray_id);
    if (menu != self->tray_menus_.end()) self->chosen(app, *menu->second, std::nullopt, entry);
  };
}

base::Result<void> MenuSurfaces::popup(App& app, platform::Window& window,
                                       std::shared_ptr<MenuNode> menu,
                                       std::optional<platform::Position> at) {
  base::assert_main_thread();
  // The pop-up is drawn as a window menu, so its predefined editing and window items are enabled.
  auto entries = draw_menu(*menu, MenuPlace::window);
  return window.popup_menu(std::move(entries), at, chooser(app, std::move(menu), window.label()));
}

void MenuSurfaces::window_created(App& app, platform::Window& window) {
  base::assert_main_thread();
  // A new window has no slot of its own yet, so it can only show the app menu.
  if (app_menu_) draw_window(app, window);
}

void MenuSurfaces::window_gone(const std::string& label) {
  base::assert_main_thread();
  window_menus_.erase(label);
}

void MenuSurfaces::tray_gone(const std::string& tray_id) {
  base::assert_main_thread();
  tray_menus_.erase(tray_id);
}

void MenuSurfaces::redraw(App& app, const MenuNode& changed) {
  base::assert_main_thread();
  for (const auto& window : app.windows()) {
    auto own = window_menus_.find(window->label());
    // Uses the same choice as draw_window, so a window with a null own slot is skipped.
    const auto& shown = own != window_menus_.end() ? own->second : app_menu_;
    if (shown && shown->holds(changed)) draw_window(app, *window);
  }
  for (const auto& [tray_id, menu] : tray_menus_) {
    // Tray drawing errors are dropped here.
    if (menu->holds(changed)) (void)draw_tray(app, tray_id);
  }
}

void MenuSurfaces::draw_window(App& app, platform::Window& window) {
  auto own = window_menus_.find(window.label());
  auto menu = own != window_menus_.end() ? own->second : app_menu_;
  if (!menu) {
    (void)window.set_menu_bar({}, {});
    return;
  }
  auto entries = draw_menu(*menu, MenuPlace::window);
  (void)window.set_menu_bar(std::move(entries), chooser(app, std::move(menu), window.label()));
}

base::Result<void> MenuSurfaces::draw_tray(App& app, const std::string& tray_id) {
  platform::TrayItem* tray = app.tray_item(tray_id);
  if (tray == nullptr) return base::fail("there is no tray icon with the id `" + tray_id + "`");
  auto menu = tray_menus_.find(tray_id);
  if (menu == tray_menus_.end()) return tray->set_menu({});
  return tray->set_menu(draw_menu(*menu->second, MenuPlace::tray));
}

platform::MenuChosen MenuSurfaces::chooser(App& app, std::shared_ptr<MenuNode> menu,
                                           std::optional<std::string> window_label) {
  // The callback holds the drawn menu's shared pointer, which keeps the menu alive while the
  // platform keeps the callback. Clicks are searched in that menu even if the surface has since
  // changed.
  return [weak = weak_from_this(), &app, menu = std::move(menu),
          window_label = std::move(window_label)](const std::string& entry) {
    if (auto self = weak.lock()) self->chosen(app, *menu, window_label, entry);
  };
}

void MenuSurfaces::chosen(App& app, const MenuNode& menu,
                          const std::optional<std::string>& window_label,
                          const std::string& entry_id) {
  // Only nodes below `menu` are found, so a stale entry id just returns.
  auto node = menu.find_entry(entry_id);
  if (!node) return;
  // Tray menus pass no window label, so their predefined items do nothing. Predefined items return
  // before the send, so no page hears of them.
  if (node->kind == MenuKind::predefined) {
    auto window = window_label ? app.window(*window_label) : nullptr;
    if (window) run_predefined(*window, node->predefined);
    return;
  }
  // The check flips and is redrawn wherever it shows before the page is told. The code then falls
  // through to the send.
  if (node->kind == MenuKind::check) {
    node->checked = !node->checked;
    redraw(app, *node);
  }
  // The page receives the id it chose, not the entry id.
  if (node->clicks) node->clicks->send(nlohmann::json(node->id));
}

}  // namespace zolva::framework
