#pragma once
// A menu served as a com.canonical.dbusmenu object: the desktop's tray host reads it
// and draws it itself, then tells us which entry was chosen.
//
// Threads: main thread only; `on_menu` is called there.
#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/glib_handles.hpp"
#include "platform/tray.hpp"

namespace zolva::platform::gtk {

class DbusMenu {
 public:
  using Chosen = std::function<void(const std::string& entry_id)>;

  // Exports the menu at `path` on `connection`.
  static Result<std::unique_ptr<DbusMenu>> create(GObjectPtr<GDBusConnection> connection,
                                                  std::string path, std::vector<MenuEntry> menu,
                                                  Chosen on_menu);

  // Replaces the entries and tells the host to read them again.
  void set_menu(std::vector<MenuEntry> menu);

  const std::string& path() const { return path_; }

 private:
  // One entry, numbered as the host sees it; number 0 is the menu itself.
  struct Node {
    MenuEntry::Kind kind = MenuEntry::Kind::submenu;
    std::string id;
    std::string label;
    bool enabled = true;
    bool checked = false;
    std::vector<int> children;
  };

  DbusMenu(GObjectPtr<GDBusConnection> connection, std::string path, Chosen on_menu);
  void replace_nodes(const std::vector<MenuEntry>& menu);
  void add_nodes(const std::vector<MenuEntry>& entries, int parent);
  const Node* node(int number) const;

  // The entry's a{sv} properties, only those in `names` unless it is empty.
  GVariant* properties(int number, const char* const* names) const;
  // The entry's (ia{sv}av) record with its children down to `depth` levels (-1: all).
  GVariant* layout(int number, int depth, const char* const* names) const;
  GVariant* group_properties(GVariant* numbers, const char* const* names) const;
  std::vector<std::string> chosen_entries(GVariant* events) const;
  void answer_then_choose(std::vector<std::string> chosen, GDBusMethodInvocation* invocation,
                          GVariant* answer);

  // The methods of the protocol; each answers `invocation`.
  void get_layout(GVariant* parameters, GDBusMethodInvocation* invocation);
  void get_group_properties(GVariant* parameters, GDBusMethodInvocation* invocation);
  void get_property(GVariant* parameters, GDBusMethodInvocation* invocation);
  void event(GVariant* parameters, GDBusMethodInvocation* invocation);
  void event_group(GVariant* parameters, GDBusMethodInvocation* invocation);
  void about_to_show(GVariant* parameters, GDBusMethodInvocation* invocation);
  void about_to_show_group(GVariant* parameters, GDBusMethodInvocation* invocation);

  static void on_method_call(GDBusConnection*, const char* sender, const char* path,
                             const char* interface, const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_get_property(GDBusConnection*, const char* sender, const char* path,
                                   const char* interface, const char* property, GError** error,
                                   gpointer self);

  GObjectPtr<GDBusConnection> connection_;
  std::string path_;
  Chosen on_menu_;
  std::vector<Node> nodes_;
  guint revision_ = 1;
  ExportedObject object_;
};

// The label as the host shows it: a lone "_" would mark a mnemonic, so each is doubled.
std::string menu_label(const std::string& text);

}  // namespace zolva::platform::gtk
