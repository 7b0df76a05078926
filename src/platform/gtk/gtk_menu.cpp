/*
 * Builds GTK menu items from a tree of MenuEntry values and appends them to a shell. The chosen
 * callback is stored once on the root shell. Every activatable item, at any depth, keeps its entry
 * id as object data and connects its activate signal with that root. A click looks both up and
 * queues a Choice for an idle callback.
 */
#include "platform/gtk/gtk_menu.hpp"

#include <memory>
#include <string>
#include <utility>

namespace zolva::platform::gtk {

namespace {

constexpr char kEntryKey[] = "zolva-entry-id";
constexpr char kChosenKey[] = "zolva-menu-chosen";

// The Choice holds copies of the callback and the id, so delivery does not depend on the items or
// the shell still existing when the idle runs.
struct Choice {
  MenuChosen chosen;
  std::string entry_id;
};

gboolean deliver_choice(gpointer data) {
  // The Choice is freed after its single call, since the source removes itself.
  const std::unique_ptr<Choice> choice(static_cast<Choice*>(data));
  if (choice->chosen) choice->chosen(choice->entry_id);
  return G_SOURCE_REMOVE;
}

// `root` holds the callback; it lives as long as the menu.
void on_activate(GtkMenuItem* item, gpointer root) {
  const auto* chosen =
      static_cast<const MenuChosen*>(g_object_get_data(G_OBJECT(root), kChosenKey));
  const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kEntryKey));
  // Items whose root carries no callback, or which have no id, are ignored.
  if (chosen == nullptr || id == nullptr) return;
  g_idle_add(&deliver_choice, new Choice{*chosen, id});
}

// Declared ahead because make_item and add_entries call each other for submenus.
GtkWidget* make_item(const MenuEntry& entry, GtkMenuShell* root);

void add_entries(GtkMenuShell* shell, const std::vector<MenuEntry>& entries, GtkMenuShell* root) {
  for (const auto& entry : entries) {
    GtkWidget* item = make_item(entry, root);
    gtk_menu_shell_append(shell, item);
  }
}

GtkWidget* make_item(const MenuEntry& entry, GtkMenuShell* root) {
  using Kind = MenuEntry::Kind;
  // Separators get no id and no signal.
  if (entry.kind == Kind::separator) return gtk_separator_menu_item_new();
  GtkWidget* item = entry.kind == Kind::check
                        ? gtk_check_menu_item_new_with_label(entry.text.c_str())
                        : gtk_menu_item_new_with_label(entry.text.c_str());
  // Before the signal is connected: setting the state activates the item.
  if (entry.kind == Kind::check) {
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry.checked);
  }
  gtk_widget_set_sensitive(item, entry.enabled);
  // A submenu item has no id or handler of its own. Its children, filled with the same root,
  // report the choices.
  if (entry.kind == Kind::submenu) {
    GtkWidget* submenu = gtk_menu_new();
    add_entries(GTK_MENU_SHELL(submenu), entry.children, root);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
    return item;
  }
  // The id is copied onto the item and freed with it, so `entries` need not outlive the fill.
  g_object_set_data_full(G_OBJECT(item), kEntryKey, g_strdup(entry.id.c_str()), g_free);
  g_signal_connect(item, "activate", G_CALLBACK(&on_activate), root);
  return item;
}

}  // namespace

void fill_menu_shell(GtkMenuShell* shell, const std::vector<MenuEntry>& entries,
                     MenuChosen chosen) {
  // The callback is deleted with the shell. Filling the same shell again replaces it, and GObject
  // frees the old one.
  g_object_set_data_full(G_OBJECT(shell), kChosenKey, new MenuChosen(std::move(chosen)),
                         [](gpointer data) { delete static_cast<MenuChosen*>(data); });
  add_entries(shell, entries, shell);
}

}  // namespace zolva::platform::gtk
