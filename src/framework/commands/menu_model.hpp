#pragma once
// Menus and menu items that pages build: the tree, its kinds, and how it is drawn.
//
// Threads: main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "base/rgba_image.hpp"
#include "framework/page_channel.hpp"
#include "framework/resource_table.hpp"
#include "platform/menu.hpp"

namespace zolva::framework {

// The kinds as pages name them: "Menu", "Submenu", "MenuItem", "Check", "Icon", "Predefined".
enum class MenuKind { menu, submenu, item, check, icon, predefined };
std::optional<MenuKind> menu_kind_from_name(std::string_view name);
std::string_view menu_kind_name(MenuKind kind);

// The items with a meaning of their own. Only what a window can do is offered here; the
// others are drawn greyed out.
enum class PredefinedItem {
  separator,
  copy,
  cut,
  paste,
  select_all,
  undo,
  redo,
  minimize,
  maximize,
  fullscreen,
  hide,
  hide_others,
  show_all,
  close_window,
  quit,
  about,
  services,
  bring_all_to_front,
};
// A name ("Copy") or an object with the name as its only key ({"About": {...}}).
std::optional<PredefinedItem> predefined_item_from(const nlohmann::json& item);
std::string_view predefined_text(PredefinedItem item);

// How deep menus may nest: a menu's items are one level below it.
inline constexpr int kMaxMenuDepth = 16;

// One menu or item. The nodes form trees: an item sits in at most one menu at a time, so
// that a menu is never inside itself and drawing one costs no more than its own items.
class MenuNode final : public Resource {
 public:
  static constexpr const char* kWhat = "a menu or a menu item";

  MenuNode(MenuKind kind, std::string id);
  ~MenuNode() override;
  MenuNode(const MenuNode&) = delete;
  MenuNode& operator=(const MenuNode&) = delete;

  // The id drawn menus carry for this node; unlike `id`, unique and never changed.
  std::string entry_id() const { return std::to_string(serial_); }
  std::uint64_t serial() const { return serial_; }

  bool is_container() const { return kind == MenuKind::menu || kind == MenuKind::submenu; }
  // Whether `node` is this node or lies anywhere below it.
  bool holds(const MenuNode& node) const;

  const std::vector<std::shared_ptr<MenuNode>>& items() const { return items_; }
  // Puts `item` at `position`. Fails past the end, and for an item that is a menu of its
  // own, already sits in a menu, or would nest too deep.
  base::Result<void> insert(std::size_t position, std::shared_ptr<MenuNode> item);
  // Takes `item` out; fails when it is not one of this node's items.
  base::Result<void> remove(const MenuNode& item);
  // Takes out the item at `position`, or none past the end.
  std::shared_ptr<MenuNode> remove_at(std::size_t position);
  // The first node below this one whose id is `wanted`, depth first.
  std::shared_ptr<MenuNode> find(std::string_view wanted) const;
  // The node below this one drawn as `entry_id`.
  std::shared_ptr<MenuNode> find_entry(std::string_view entry_id) const;

  void close() override { rid = 0; }

  MenuKind kind;
  std::string id;
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<std::string> accelerator;
  std::optional<base::RgbaImage> icon;
  PredefinedItem predefined = PredefinedItem::separator;
  // Where clicks on this item go; none for items nobody listens to.
  std::shared_ptr<PageChannel> clicks;
  // The node's number in the resource table; 0 after a page closed it.
  ResourceId rid = 0;

 private:
  int depth() const;   // levels above this node
  int height() const;  // levels below this node

  std::uint64_t serial_;
  std::vector<std::shared_ptr<MenuNode>> items_;
  MenuNode* parent_ = nullptr;  // cleared by the parent when it goes
};

// Where a menu is drawn: window menus can run the window's predefined items, the
// notification area cannot.
enum class MenuPlace { window, tray };

// The entries that draw the items of `menu`.
std::vector<platform::MenuEntry> draw_menu(const MenuNode& menu, MenuPlace place);

}  // namespace zolva::framework
