/*
 * Checks the menu tree. Nodes hold ordered child items, insert refuses anything that would break
 * the tree, and draw_menu turns a tree into platform entries for a window or the tray. Nodes are
 * shared pointers, and an item sits in at most one menu at a time. Removal, or the destruction of
 * its menu, frees the item to go elsewhere. Kinds and predefined items also map to and from the
 * names pages use.
 */
#include "framework/commands/menu_model.hpp"

#include <gtest/gtest.h>

namespace zolva::framework {
namespace {

using Entry = platform::MenuEntry;

// Builds a node with an id and display text. Ids need not be unique, as the find test shows.
std::shared_ptr<MenuNode> node(MenuKind kind, std::string id, std::string text = "") {
  auto made = std::make_shared<MenuNode>(kind, std::move(id));
  made->text = std::move(text);
  return made;
}

// Predefined nodes take the standard text of their item, so a drawn entry such as Copy needs no
// text of its own.
std::shared_ptr<MenuNode> predefined(PredefinedItem item) {
  auto made = node(MenuKind::predefined, "p");
  made->predefined = item;
  made->text = predefined_text(item);
  return made;
}

// Appends at the end, because position size() is the last one insert accepts. A refused insert
// fails the test at once.
void append(MenuNode& menu, std::shared_ptr<MenuNode> item) {
  ASSERT_TRUE(menu.insert(menu.items().size(), std::move(item)).has_value());
}

TEST(MenuModel, KindsAndPredefinedItemsByTheirPageNames) {
  for (auto kind : {MenuKind::menu, MenuKind::submenu, MenuKind::item, MenuKind::check,
                    MenuKind::icon, MenuKind::predefined}) {
    EXPECT_EQ(menu_kind_from_name(menu_kind_name(kind)), kind);
  }
  // Names match exactly, so menuitem is not a kind. A predefined item is either a bare name or an
  // object whose single key names it; a number or an object with two keys is refused.
  EXPECT_EQ(menu_kind_from_name("menuitem"), std::nullopt);
  EXPECT_EQ(predefined_item_from("SelectAll"), PredefinedItem::select_all);
  EXPECT_EQ(predefined_item_from({{"About", {{"name", "Zolva"}}}}), PredefinedItem::about);
  EXPECT_EQ(predefined_item_from("Paste!"), std::nullopt);
  EXPECT_EQ(predefined_item_from(3), std::nullopt);
  EXPECT_EQ(predefined_item_from({{"Copy", 1}, {"Cut", 2}}), std::nullopt);
}

TEST(MenuModel, InsertKeepsMenusTrees) {
  auto bar = node(MenuKind::menu, "bar");
  auto file = node(MenuKind::submenu, "file");
  auto open = node(MenuKind::item, "open");
  append(*bar, file);
  append(*file, open);
  // Here bar holds file and file holds open. bar->items()[0] is file itself, so the third case is
  // file inserted into itself again, reached through its parent.
  const struct {
    const char* what;
    std::shared_ptr<MenuNode> into;
    std::shared_ptr<MenuNode> item;
    std::size_t position;
    const char* error;
  } refused[] = {
      {"a menu as an item", file, node(MenuKind::menu, "m"), 0,
       "a Menu cannot be an item of another menu"},
      {"a submenu into itself", file, file, 0, "a menu cannot be put inside itself"},
      {"a submenu into its own item's menu", file, bar->items()[0], 0,
       "a menu cannot be put inside itself"},
      {"an item in two menus", bar, open, 0,
       "the item is in a menu already; remove it from there first"},
      {"past the end", file, node(MenuKind::item, "x"), 2,
       "position 2 is past the end of the menu (1 items)"},
  };
  for (const auto& c : refused) {
    auto result = c.into->insert(c.position, c.item);
    ASSERT_FALSE(result.has_value()) << c.what;
    EXPECT_EQ(result.error().text, c.error) << c.what;
  }
  // No refused insert may change either menu.
  EXPECT_EQ(bar->items().size(), 1u);
  EXPECT_EQ(file->items().size(), 1u);
}

TEST(MenuModel, NestingStopsAtTheDepthLimit) {
  auto root = node(MenuKind::menu, "root");
  auto deepest = root;
  // The loop chains kMaxMenuDepth - 1 submenus below the root, one per level.
  for (int level = 1; level < kMaxMenuDepth; ++level) {
    auto below = node(MenuKind::submenu, "s");
    append(*deepest, below);
    deepest = below;
  }
  append(*deepest, node(MenuKind::item, "last"));  // level kMaxMenuDepth
  auto one_more = node(MenuKind::submenu, "more");
  append(*one_more, node(MenuKind::item, "x"));
  // one_more would put its own item one level past the limit, so it is refused even though deepest
  // still accepts plain items. The error gives the limit as 16.
  auto refused = deepest->insert(0, one_more);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().text, "menus cannot nest more than 16 levels deep");
}

TEST(MenuModel, RemovedItemsCanGoElsewhere) {
  auto first = node(MenuKind::menu, "first");
  auto second = node(MenuKind::menu, "second");
  auto a = node(MenuKind::item, "a");
  auto b = node(MenuKind::item, "b");
  append(*first, a);
  append(*first, b);
  // A separate node with the same kind and id is not found, so remove matches the node itself and
  // not its id.
  EXPECT_EQ(first->remove(*node(MenuKind::item, "a")).error().text, "the item is not in this menu");
  ASSERT_TRUE(first->remove(*a).has_value());
  append(*second, a);
  // remove_at gives null for a position out of range, and for a position in range it hands back
  // the removed node so it can be reused.
  EXPECT_EQ(first->remove_at(5), nullptr);
  EXPECT_EQ(first->remove_at(0), b);
  append(*second, b);
  EXPECT_TRUE(first->items().empty());
  EXPECT_EQ(second->items().size(), 2u);
}

TEST(MenuModel, AnItemWhoseMenuIsGoneIsFree) {
  // The menu is destroyed at the end of this block while the item lives on. Its membership must
  // not outlive the menu, or the insert below would be refused.
  auto item = node(MenuKind::item, "a");
  {
    auto menu = node(MenuKind::menu, "m");
    append(*menu, item);
  }
  auto other = node(MenuKind::menu, "other");
  EXPECT_TRUE(other->insert(0, item).has_value());
}

TEST(MenuModel, FindSearchesDepthFirstByIdAndByDrawnEntry) {
  auto bar = node(MenuKind::menu, "bar");
  auto file = node(MenuKind::submenu, "file");
  auto save = node(MenuKind::item, "save");
  auto later = node(MenuKind::item, "save");
  append(*bar, file);
  append(*file, save);
  append(*bar, later);
  // find goes depth first through the children in order, so the save inside file wins over the
  // later save on bar.
  EXPECT_EQ(bar->find("save"), save);
  EXPECT_EQ(bar->find("file"), file);
  EXPECT_EQ(bar->find("bar"), nullptr);  // only what lies below
  // Entry ids differ even between nodes that share an id, so find_entry can tell the two save
  // items apart.
  EXPECT_EQ(bar->find_entry(later->entry_id()), later);
  EXPECT_EQ(bar->find_entry("no such entry"), nullptr);
  EXPECT_NE(save->entry_id(), later->entry_id());
}

TEST(MenuModel, DrawingGreysOutWhatThePlaceCannotDo) {
  auto bar = node(MenuKind::menu, "bar");
  auto edit = node(MenuKind::submenu, "edit", "Edit");
  auto mute = node(MenuKind::check, "mute", "Mute");
  mute->checked = true;
  auto off = node(MenuKind::item, "off", "Off");
  off->enabled = false;
  append(*bar, edit);
  append(*edit, predefined(PredefinedItem::copy));
  append(*edit, predefined(PredefinedItem::separator));
  append(*edit, predefined(PredefinedItem::quit));
  append(*bar, mute);
  append(*bar, off);

  // In a window the drawn tree mirrors the menu. A submenu keeps its text and entry id, predefined
  // items get their standard text, and check and disabled states carry over; some predefined items
  // are also greyed out depending on the place.
  const auto in_window = draw_menu(*bar, MenuPlace::window);
  ASSERT_EQ(in_window.size(), 3u);
  EXPECT_EQ(in_window[0].kind, Entry::Kind::submenu);
  EXPECT_EQ(in_window[0].text, "Edit");
  EXPECT_EQ(in_window[0].id, edit->entry_id());
  ASSERT_EQ(in_window[0].children.size(), 3u);
  EXPECT_EQ(in_window[0].children[0].text, "Copy");
  EXPECT_TRUE(in_window[0].children[0].enabled);
  EXPECT_EQ(in_window[0].children[1].kind, Entry::Kind::separator);
  EXPECT_FALSE(in_window[0].children[2].enabled);  // the shell alone ends the program
  EXPECT_EQ(in_window[1].kind, Entry::Kind::check);
  EXPECT_TRUE(in_window[1].checked);
  EXPECT_FALSE(in_window[2].enabled);

  const auto in_tray = draw_menu(*bar, MenuPlace::tray);
  EXPECT_FALSE(in_tray[0].children[0].enabled);  // no web view to copy from
}

}  // namespace
}  // namespace zolva::framework
