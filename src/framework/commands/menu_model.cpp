/*
 * Implements the menu tree. Two tables map the kinds and the predefined items to the names pages
 * use. Each node takes a run-wide serial at construction, and that serial becomes its drawn entry
 * id. Nodes own their items through shared pointers and point up through a raw parent pointer,
 * which insert and the removals keep in step and the destructor clears. insert keeps the nodes a
 * forest: each item has at most one parent, there are no cycles, and nesting is bounded. draw_menu
 * and draw_node recurse into each other to turn a menu's items into platform entries.
 */
#include "framework/commands/menu_model.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>

namespace zolva::framework {

namespace {

// Both kind lookups scan this table linearly. Every one of the six enum values has a row, so
// menu_kind_name's empty answer is never reached for a valid kind.
constexpr std::array<std::pair<MenuKind, std::string_view>, 6> kKindNames{{
    {MenuKind::menu, "Menu"},
    {MenuKind::submenu, "Submenu"},
    {MenuKind::item, "MenuItem"},
    {MenuKind::check, "Check"},
    {MenuKind::icon, "Icon"},
    {MenuKind::predefined, "Predefined"},
}};

struct PredefinedName {
  PredefinedItem item;
  std::string_view name;
  std::string_view text;
};

// Has one row for each of the 18 PredefinedItem values. `name` is what pages send, and `text` is
// what predefined_text answers, which is empty for the separator.
constexpr std::array<PredefinedName, 18> kPredefined{{
    {PredefinedItem::separator, "Separator", ""},
    {PredefinedItem::copy, "Copy", "Copy"},
    {PredefinedItem::cut, "Cut", "Cut"},
    {PredefinedItem::paste, "Paste", "Paste"},
    {PredefinedItem::select_all, "SelectAll", "Select All"},
    {PredefinedItem::undo, "Undo", "Undo"},
    {PredefinedItem::redo, "Redo", "Redo"},
    {PredefinedItem::minimize, "Minimize", "Minimize"},
    {PredefinedItem::maximize, "Maximize", "Maximize"},
    {PredefinedItem::fullscreen, "Fullscreen", "Toggle Full Screen"},
    {PredefinedItem::hide, "Hide", "Hide"},
    {PredefinedItem::hide_others, "HideOthers", "Hide Others"},
    {PredefinedItem::show_all, "ShowAll", "Show All"},
    {PredefinedItem::close_window, "CloseWindow", "Close Window"},
    {PredefinedItem::quit, "Quit", "Quit"},
    {PredefinedItem::about, "About", "About"},
    {PredefinedItem::services, "Services", "Services"},
    {PredefinedItem::bring_all_to_front, "BringAllToFront", "Bring All to Front"},
}};

// Pre-incrementing from 0 gives the first node serial 1, and no serial repeats within a run.
// Because the counter is atomic, even concurrent constructions get distinct values.
std::uint64_t next_serial() {
  static std::atomic<std::uint64_t> serial{0};
  return ++serial;
}

// What a window does with the item; the rest belong to other desktops or to the shell.
bool runs_in_window(PredefinedItem item) {
  switch (item) {
    case PredefinedItem::copy:
    case PredefinedItem::cut:
    case PredefinedItem::paste:
    case PredefinedItem::select_all:
    case PredefinedItem::undo:
    case PredefinedItem::redo:
    case PredefinedItem::minimize:
    case PredefinedItem::maximize:
    case PredefinedItem::fullscreen:
      return true;
    default:
      return false;
  }
}

// Copies id, text and enabled for every kind, then overrides them per kind. Containers recurse
// through draw_menu, so drawing a menu walks its whole subtree.
platform::MenuEntry draw_node(const MenuNode& node, MenuPlace place) {
  using Kind = platform::MenuEntry::Kind;
  platform::MenuEntry entry;
  entry.id = node.entry_id();
  entry.text = node.text;
  entry.enabled = node.enabled;
  switch (node.kind) {
    case MenuKind::menu:
    case MenuKind::submenu:
      entry.kind = Kind::submenu;
      entry.children = draw_menu(node, place);
      break;
    case MenuKind::check:
      entry.kind = Kind::check;
      entry.checked = node.checked;
      break;
    case MenuKind::predefined:
      entry.kind = node.predefined == PredefinedItem::separator ? Kind::separator : Kind::item;
      // A predefined item ignores the node's own enabled flag. Copy is always enabled in a window
      // menu and always disabled in a tray menu, while Quit is disabled in both.
      entry.enabled = place == MenuPlace::window && runs_in_window(node.predefined);
      break;
    case MenuKind::item:
    case MenuKind::icon:
      entry.kind = Kind::item;
      break;
  }
  return entry;
}

}  // namespace

std::optional<MenuKind> menu_kind_from_name(std::string_view name) {
  for (const auto& [kind, kind_name] : kKindNames) {
    if (kind_name == name) return kind;
  }
  return std::nullopt;
}

std::string_view menu_kind_name(MenuKind kind) {
  for (const auto& [known, name] : kKindNames) {
    if (known == kind) return name;
  }
  return "";
}

// A bare string, or an object with exactly one key, supplies the name; the object's value is not
// read. Any other shape, or an unknown name, answers nullopt.
std::optional<PredefinedItem> predefined_item_from(const nlohmann::json& item) {
  std::string_view name;
  if (item.is_string()) {
    name = item.get_ref<const std::string&>();
  } else if (item.is_object() && item.size() == 1) {
    name = item.begin().key();
  } else {
    return std::nullopt;
  }
  for (const auto& known : kPredefined) {
    if (known.name == name) return known.item;
  }
  return std::nullopt;
}

std::string_view predefined_text(PredefinedItem item) {
  for (const auto& known : kPredefined) {
    if (known.item == item) return known.text;
  }
  return "";
}

// The serial is fixed here, so entry_id stays the same even when a page changes `id`.
MenuNode::MenuNode(MenuKind node_kind, std::string node_id)
    : kind(node_kind), id(std::move(node_id)), serial_(next_serial()) {}

// Items can outlive this node through other shared pointers. Clearing their parent_ means they
// never point at the freed node and can be inserted into another menu.
MenuNode::~MenuNode() {
  for (const auto& item : items_) item->parent_ = nullptr;
}

// Walks up from `node` through the parents, so `node` itself counts as held.
bool MenuNode::holds(const MenuNode& node) const {
  for (const MenuNode* above = &node; above != nullptr; above = above->parent_) {
    if (above == this) return true;
  }
  return false;
}

int MenuNode::depth() const {
  int levels = 0;
  for (const MenuNode* above = parent_; above != nullptr; above = above->parent_) ++levels;
  return levels;
}

// A leaf has height 0. For menu > submenu > item, the item is 0, the submenu 1 and the menu 2.
int MenuNode::height() const {
  int levels = 0;
  for (const auto& item : items_) levels = std::max(levels, item->height() + 1);
  return levels;
}

base::Result<void> MenuNode::insert(std::size_t position, std::shared_ptr<MenuNode> item) {
  if (position > items_.size()) {
    return base::fail("position " + std::to_string(position) + " is past the end of the menu (" +
                      std::to_string(items_.size()) + " items)");
  }
  if (item->kind == MenuKind::menu) return base::fail("a Menu cannot be an item of another menu");
  // Rejects putting a node inside itself or inside any of its own descendants, since either would
  // form a cycle.
  if (item->holds(*this)) return base::fail("a menu cannot be put inside itself");
  if (item->parent_ != nullptr) {
    return base::fail("the item is in a menu already; remove it from there first");
  }
  // The deepest node of `item` would land at depth() + 1 + height. Inserting a height-1 item into
  // a node at depth 14 gives 16, which is allowed; a height-2 item gives 17, which fails.
  if (depth() + 1 + item->height() > kMaxMenuDepth) {
    return base::fail("menus cannot nest more than " + std::to_string(kMaxMenuDepth) +
                      " levels deep");
  }
  // parent_ is set before the move, while `item` still refers to the node. All failures return
  // earlier, so a rejected item is left untouched.
  item->parent_ = this;
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
  return {};
}

base::Result<void> MenuNode::remove(const MenuNode& item) {
  auto found = std::find_if(items_.begin(), items_.end(),
                            [&](const auto& candidate) { return candidate.get() == &item; });
  // Matches by pointer identity, not by `id`, so distinct nodes sharing an id are told apart.
  if (found == items_.end()) return base::fail("the item is not in this menu");
  (*found)->parent_ = nullptr;
  items_.erase(found);
  return {};
}

std::shared_ptr<MenuNode> MenuNode::remove_at(std::size_t position) {
  // A position past the end answers null rather than failing, unlike insert.
  if (position >= items_.size()) return nullptr;
  auto item = std::move(items_[position]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
  item->parent_ = nullptr;
  return item;
}

// Searches depth first with each item checked before its children. For items [A containing X with
// id "x", B with id "x"], the search answers X.
std::shared_ptr<MenuNode> MenuNode::find(std::string_view wanted) const {
  for (const auto& item : items_) {
    if (item->id == wanted) return item;
    if (auto below = item->find(wanted)) return below;
  }
  return nullptr;
}

// Entry ids come from unique serials, so at most one node matches. The node this is called on is
// never compared, only its descendants.
std::shared_ptr<MenuNode> MenuNode::find_entry(std::string_view entry) const {
  for (const auto& item : items_) {
    if (item->entry_id() == entry) return item;
    if (auto below = item->find_entry(entry)) return below;
  }
  return nullptr;
}

// Only the items are drawn, not `menu` itself, so a top-level menu's own text never appears.
std::vector<platform::MenuEntry> draw_menu(const MenuNode& menu, MenuPlace place) {
  std::vector<platform::MenuEntry> entries;
  entries.reserve(menu.items().size());
  for (const auto& item : menu.items()) entries.push_back(draw_node(*item, place));
  return entries;
}

}  // namespace zolva::framework
