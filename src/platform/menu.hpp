#pragma once
// A menu as the desktop draws it: in the notification area, as a window's menu bar or as a
// pop-up menu.
#include <functional>
#include <string>
#include <vector>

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

// Receives the id of the entry the user chose.
using MenuChosen = std::function<void(const std::string& entry_id)>;

}  // namespace zolva::platform
