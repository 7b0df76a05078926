/*
 * Serves a menu over D-Bus as the com.canonical.dbusmenu interface. The MenuEntry tree is
 * flattened into nodes_, where an entry's index is the number the host uses and node 0 is the
 * root. replace_nodes rebuilds that vector, and set_menu raises revision_ and emits LayoutUpdated
 * so the host reads the menu again. GLib calls on_method_call and on_get_property through the
 * vtable registered in create. on_method_call dispatches by method name to member handlers, which
 * build their GVariant replies from nodes_. Click events are turned back into entry ids and passed
 * to on_menu after the reply has been sent.
 */
#include "platform/gtk/dbus_menu.hpp"

#include <cstring>
#include <string_view>
#include <utility>

namespace zolva::platform::gtk {

namespace {

// Must match the interface name in kIntrospection: signals are emitted under this name, while
// calls are routed by the parsed XML.
constexpr char kInterface[] = "com.canonical.dbusmenu";
constexpr guint32 kProtocolVersion = 3;

// GDBus checks the argument types of incoming calls against these declarations, so the handlers
// below can unpack parameters with exactly these formats.
constexpr char kIntrospection[] = R"xml(<node>
  <interface name="com.canonical.dbusmenu">
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
  </interface>
</node>)xml";

// Parsed once; lives as long as the process.
GDBusInterfaceInfo* interface_info() {
  static GDBusNodeInfo* const node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  // The XML declares one interface, so index 0 is com.canonical.dbusmenu.
  return node->interfaces[0];
}

// Collects an entry's properties, leaving out those the host did not ask for.
class PropertyList {
 public:
  // names is borrowed, not copied, and must outlive the list.
  explicit PropertyList(const char* const* names) : names_(names) {
    g_variant_builder_init(&builder_, G_VARIANT_TYPE_VARDICT);
  }
  PropertyList(const PropertyList&) = delete;
  PropertyList& operator=(const PropertyList&) = delete;

  // make runs only for a wanted property, so a skipped one never allocates a variant; the builder
  // consumes the floating variant it gets.
  template <class Make>
  void add(const char* name, Make make) {
    // A null pointer and an empty array both mean the host wants every property.
    const bool all = names_ == nullptr || names_[0] == nullptr;
    if (all || g_strv_contains(names_, name)) {
      g_variant_builder_add(&builder_, "{sv}", name, make());
    }
  }

  // The result is floating, for the caller to sink or pass into another constructor.
  GVariant* end() { return g_variant_builder_end(&builder_); }

 private:
  const char* const* names_;
  GVariantBuilder builder_;
};

// Only items and check entries report a click to the program; separators and submenus do not.
bool is_choosable(MenuEntry::Kind kind) {
  return kind == MenuEntry::Kind::item || kind == MenuEntry::Kind::check;
}

}  // namespace

// "Save_as" becomes "Save__as", which the host shows as "Save_as".
std::string menu_label(const std::string& text) {
  std::string label;
  label.reserve(text.size());
  for (const char c : text) {
    label += c;
    if (c == '_') label += '_';
  }
  return label;
}

DbusMenu::DbusMenu(GObjectPtr<GDBusConnection> connection, std::string path, Chosen on_menu)
    : connection_(std::move(connection)), path_(std::move(path)), on_menu_(std::move(on_menu)) {}

Result<std::unique_ptr<DbusMenu>> DbusMenu::create(GObjectPtr<GDBusConnection> connection,
                                                   std::string path, std::vector<MenuEntry> menu,
                                                   Chosen on_menu) {
  // new rather than make_unique, because the constructor is private.
  std::unique_ptr<DbusMenu> result(
      new DbusMenu(std::move(connection), std::move(path), std::move(on_menu)));
  // The nodes exist before the object is exported, so any call that arrives afterwards finds the
  // menu filled.
  result->replace_nodes(menu);

  // Static because GDBus keeps this pointer while the object is registered; the null slot is
  // set_property, which the read-only properties do not need.
  static const GDBusInterfaceVTable vtable = {&on_method_call, &on_get_property, nullptr, {}};
  GlibError error;
  // The raw DbusMenu pointer becomes user_data and comes back to the static callbacks as self; no
  // free function is given, so GDBus never deletes it.
  const guint id = g_dbus_connection_register_object(result->connection_.get(),
                                                     result->path_.c_str(), interface_info(),
                                                     &vtable, result.get(), nullptr, error.out());
  // Registration ids are never 0, so 0 means failure; result is then destroyed without ever having
  // been exported.
  if (id == 0) return base::fail("cannot export the tray menu: " + error.message());
  result->object_ = ExportedObject(result->connection_, id);
  return result;
}

// Every entry may get a new number, so the host must read the layout again. revision_ rises before
// the signal, so a GetLayout answered after it reports the new revision.
void DbusMenu::set_menu(std::vector<MenuEntry> menu) {
  replace_nodes(menu);
  ++revision_;
  // A null destination broadcasts the signal; parent 0 says the whole tree changed.
  g_dbus_connection_emit_signal(connection_.get(), nullptr, path_.c_str(), kInterface,
                                "LayoutUpdated", g_variant_new("(ui)", revision_, 0), nullptr);
}

void DbusMenu::replace_nodes(const std::vector<MenuEntry>& menu) {
  // Drops all earlier numbers. Node 0 is a default Node of kind submenu: the root, whose children
  // are the top-level entries.
  nodes_.assign(1, Node{});
  add_nodes(menu, 0);
}

void DbusMenu::add_nodes(const std::vector<MenuEntry>& entries, int parent) {
  for (const MenuEntry& entry : entries) {
    // Numbers are handed out depth-first in entry order: for [A, B{C}, D], A is 1, B 2, C 3 and D
    // 4.
    const int number = static_cast<int>(nodes_.size());
    nodes_.push_back(
        {entry.kind, entry.id, menu_label(entry.text), entry.enabled, entry.checked, {}});
    // Indexes nodes_ again rather than keeping a reference, because the push_back above may have
    // moved the vector.
    nodes_[static_cast<std::size_t>(parent)].children.push_back(number);
    // Children of entries that are not submenus are ignored.
    if (entry.kind == MenuEntry::Kind::submenu) add_nodes(entry.children, number);
  }
}

const DbusMenu::Node* DbusMenu::node(int number) const {
  // The numbers come from the host; callers treat null as no such entry.
  if (number < 0 || static_cast<std::size_t>(number) >= nodes_.size()) return nullptr;
  return &nodes_[static_cast<std::size_t>(number)];
}

GVariant* DbusMenu::properties(int number, const char* const* names) const {
  // Callers check the number first, since node returns null for an unknown one.
  const Node& entry = *node(number);
  PropertyList properties(names);
  // The root gets neither a label nor enabled, and a separator gets only its type.
  if (number != 0 && entry.kind == MenuEntry::Kind::separator) {
    properties.add("type", [] { return g_variant_new_string("separator"); });
  } else if (number != 0) {
    properties.add("label", [&] { return g_variant_new_string(entry.label.c_str()); });
    properties.add("enabled", [&] { return g_variant_new_boolean(entry.enabled); });
  }
  if (entry.kind == MenuEntry::Kind::check) {
    properties.add("toggle-type", [] { return g_variant_new_string("checkmark"); });
    properties.add("toggle-state", [&] { return g_variant_new_int32(entry.checked ? 1 : 0); });
  }
  // The root is a submenu Node, so it carries children-display too.
  if (entry.kind == MenuEntry::Kind::submenu) {
    properties.add("children-display", [] { return g_variant_new_string("submenu"); });
  }
  return properties.end();
}

GVariant* DbusMenu::layout(int number, int depth, const char* const* names) const {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  // Depth 0 gives the entry with an empty child list. A negative depth such as -1 is passed down
  // unchanged and means no limit, while a positive one counts down: depth 1 from the root gives
  // the top-level entries, each with no children.
  if (depth != 0) {
    for (const int child : node(number)->children) {
      // av needs each child record boxed in a variant; the builder consumes the floating child.
      g_variant_builder_add(&children, "v", layout(child, depth < 0 ? depth : depth - 1, names));
    }
  }
  return g_variant_new("(i@a{sv}@av)", number, properties(number, names),
                       g_variant_builder_end(&children));
}

void DbusMenu::get_layout(GVariant* parameters, GDBusMethodInvocation* invocation) {
  gint32 parent = 0;
  gint32 depth = 0;
  const char** names = nullptr;
  // ^a&s allocates only the pointer array, and its strings point into parameters; names_owner
  // takes the array.
  g_variant_get(parameters, "(ii^a&s)", &parent, &depth, &names);
  const BorrowedStrv names_owner(names);
  // A number the menu does not have, such as one from an older layout, gets InvalidArgs, because
  // layout and properties assume the number exists.
  if (node(parent) == nullptr) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                          "no menu entry %d", parent);
    return;
  }
  g_dbus_method_invocation_return_value(
      invocation, g_variant_new("(u@(ia{sv}av))", revision_, layout(parent, depth, names)));
}

// Every entry's properties when `numbers` is empty, as the protocol asks.
GVariant* DbusMenu::group_properties(GVariant* numbers, const char* const* names) const {
  std::vector<int> wanted;
  GVariantIter iter;
  g_variant_iter_init(&iter, numbers);
  gint32 number = 0;
  while (g_variant_iter_next(&iter, "i", &number)) wanted.push_back(number);
  // An empty ids array means every entry, the root included.
  if (wanted.empty()) {
    for (std::size_t i = 0; i < nodes_.size(); ++i) wanted.push_back(static_cast<int>(i));
  }

  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(ia{sv})"));
  for (const int wanted_number : wanted) {
    // Unknown numbers are left out rather than failing the whole call.
    if (node(wanted_number) == nullptr) continue;
    g_variant_builder_add(&builder, "(i@a{sv})", wanted_number, properties(wanted_number, names));
  }
  return g_variant_builder_end(&builder);
}

void DbusMenu::get_property(GVariant* parameters, GDBusMethodInvocation* invocation) {
  gint32 number = 0;
  const char* name = nullptr;
  g_variant_get(parameters, "(i&s)", &number, &name);
  // A one-name list, so properties builds only the property that was asked for.
  const char* const names[] = {name, nullptr};
  VariantPtr value;
  if (node(number) != nullptr) {
    // properties returns a floating variant; ref_sink makes all its owner, so it is freed at the
    // end of this block.
    const VariantPtr all(g_variant_ref_sink(properties(number, names)));
    // Null when the entry lacks that property, such as "label" on a separator or "toggle-state" on
    // a plain item, which ends in the error below.
    value.reset(g_variant_lookup_value(all.get(), name, nullptr));
  }
  if (!value) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                          "no property %s on menu entry %d", name, number);
    return;
  }
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value.get()));
}

// The ids of the entries that `events`, an a(isvu) array, chose by clicking them.
std::vector<std::string> DbusMenu::chosen_entries(GVariant* events) const {
  std::vector<std::string> chosen;
  GVariantIter iter;
  g_variant_iter_init(&iter, events);
  gint32 number = 0;
  const char* event = nullptr;
  // The data and timestamp fields are skipped by passing null.
  while (g_variant_iter_next(&iter, "(i&svu)", &number, &event, nullptr, nullptr)) {
    const Node* entry = node(number);
    // Any event id other than "clicked" is ignored, as are clicks on unknown numbers and disabled
    // entries.
    if (entry != nullptr && std::strcmp(event, "clicked") == 0 && is_choosable(entry->kind) &&
        entry->enabled) {
      chosen.push_back(entry->id);
    }
  }
  return chosen;
}

// Answers first, then tells the program: its handler may replace the menu or even
// destroy the tray item, so nothing of this object is touched after the first call.
void DbusMenu::answer_then_choose(std::vector<std::string> chosen,
                                  GDBusMethodInvocation* invocation, GVariant* answer) {
  // A null answer sends an empty reply, which suits Event, since it has no out arguments.
  g_dbus_method_invocation_return_value(invocation, answer);
  // A local copy, so the callback survives a handler that destroys this object; chosen is taken by
  // value for the same reason.
  const Chosen on_menu = on_menu_;
  if (!on_menu) return;
  for (const std::string& id : chosen) on_menu(id);
}

void DbusMenu::get_group_properties(GVariant* parameters, GDBusMethodInvocation* invocation) {
  const char** names = nullptr;
  GVariant* numbers = nullptr;
  // @ai gives numbers a new reference to the child, which numbers_owner holds; names works as in
  // get_layout.
  g_variant_get(parameters, "(@ai^a&s)", &numbers, &names);
  const VariantPtr numbers_owner(numbers);
  const BorrowedStrv names_owner(names);
  g_dbus_method_invocation_return_value(
      invocation, g_variant_new("(@a(ia{sv}))", group_properties(numbers, names)));
}

void DbusMenu::event(GVariant* parameters, GDBusMethodInvocation* invocation) {
  gint32 number = 0;
  g_variant_get_child(parameters, 0, "i", &number);
  // Event on an unknown number fails with InvalidArgs, whereas EventGroup skips unknown numbers
  // without any error.
  if (node(number) == nullptr) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                          "no menu entry %d", number);
    return;
  }
  // Wraps the one (isvu) tuple in a one-element a(isvu) array, so chosen_entries handles Event and
  // EventGroup alike.
  VariantPtr events(g_variant_ref_sink(g_variant_new_array(nullptr, &parameters, 1)));
  answer_then_choose(chosen_entries(events.get()), invocation, nullptr);
}

void DbusMenu::event_group(GVariant* parameters, GDBusMethodInvocation* invocation) {
  VariantPtr events(g_variant_get_child_value(parameters, 0));
  // idErrors is always empty, even for numbers the menu does not have.
  answer_then_choose(chosen_entries(events.get()), invocation, g_variant_new("(ai)", nullptr));
}

// The host may ask before showing the menu whether to read it again; ours is always current.
void DbusMenu::about_to_show(GVariant*, GDBusMethodInvocation* invocation) {
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
}

void DbusMenu::about_to_show_group(GVariant*, GDBusMethodInvocation* invocation) {
  // Both lists are empty: no entry needs an update and none is reported as unknown.
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(aiai)", nullptr, nullptr));
}

void DbusMenu::on_method_call(GDBusConnection*, const char*, const char*, const char*,
                              const char* method, GVariant* parameters,
                              GDBusMethodInvocation* invocation, gpointer self) {
  using Handler = void (DbusMenu::*)(GVariant*, GDBusMethodInvocation*);
  // Each name must match a method in kIntrospection exactly, since the compare below is
  // case-sensitive.
  static const std::pair<std::string_view, Handler> kHandlers[] = {
      {"GetLayout", &DbusMenu::get_layout},
      {"GetGroupProperties", &DbusMenu::get_group_properties},
      {"GetProperty", &DbusMenu::get_property},
      {"Event", &DbusMenu::event},
      {"EventGroup", &DbusMenu::event_group},
      {"AboutToShow", &DbusMenu::about_to_show},
      {"AboutToShowGroup", &DbusMenu::about_to_show_group},
  };
  for (const auto& [name, handler] : kHandlers) {
    if (name == method) {
      (static_cast<DbusMenu*>(self)->*handler)(parameters, invocation);
      return;
    }
  }
  g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                        "unknown method %s", method);
}

GVariant* DbusMenu::on_get_property(GDBusConnection*, const char*, const char*, const char*,
                                    const char* property, GError**, gpointer) {
  // GDBus asks only for properties declared in kIntrospection, so anything but the first three is
  // IconThemePath.
  const std::string_view name = property;
  if (name == "Version") return g_variant_new_uint32(kProtocolVersion);
  if (name == "TextDirection") return g_variant_new_string("ltr");
  if (name == "Status") return g_variant_new_string("normal");
  // An empty string list: no extra icon-theme directories.
  return g_variant_new_strv(nullptr, 0);  // IconThemePath
}

}  // namespace zolva::platform::gtk
