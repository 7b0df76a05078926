#pragma once
// An item in the desktop's notification area, with its menu.
#include <functional>
#include <string>
#include <vector>

#include "platform/menu.hpp"
#include "platform/window.hpp"

namespace zolva::platform {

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
  MenuChosen on_menu;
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
