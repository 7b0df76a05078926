#pragma once
// An item in the desktop's notification area, with its menu.
#include <functional>
#include <string>
#include <vector>

#include "platform/window.hpp"

namespace zolva::platform {

struct MenuEntry {
  enum class Kind { item, separator, check, submenu };
  Kind kind = Kind::item;
  std::string id;
  std::string text;  // shown as it stands: no mnemonic characters
  bool enabled = true;
  bool checked = false;
  std::vector<MenuEntry> children;  // submenu only
};

enum class MouseButton { left, right, middle };
enum class ButtonState { pressed, released };

struct TrayClick {
  MouseButton button = MouseButton::left;
  ButtonState state = ButtonState::released;
  Position position;  // physical, when the desktop says
};

struct TrayOptions {
  std::string id;
  Image icon;
  std::string tooltip;
  std::string title;
  std::vector<MenuEntry> menu;
  bool menu_on_left_click = true;
  std::function<void(const TrayClick&)> on_click;
  std::function<void(const std::string& entry_id)> on_menu;
};

// Destroying the object removes the item from the notification area.
class TrayItem {
 public:
  virtual ~TrayItem() = default;

  virtual Result<void> set_icon(const Image& icon) = 0;
  virtual Result<void> set_tooltip(const std::string& tooltip) = 0;
  virtual Result<void> set_title(const std::string& title) = 0;
  virtual Result<void> set_menu(std::vector<MenuEntry> menu) = 0;
  virtual Result<void> set_visible(bool visible) = 0;
  virtual Result<void> set_menu_on_left_click(bool on) = 0;
};

}  // namespace zolva::platform
