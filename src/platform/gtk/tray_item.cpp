/*
 * Shows a notification-area item by exporting a StatusNotifierItem object, with its menu, on a
 * session-bus connection of its own. create converts the icon and opens the connection. publish
 * then exports the menu and the item object, claims a unique bus name and watches for the
 * watcher's name. The name and watcher callbacks each set a flag and try to register, so
 * registration happens once both flags are true, whichever comes last, and again after each
 * watcher restart. Setters change the stored state and emit the matching signal, and hosts read
 * the new values back through on_get_property.
 */
#include "platform/gtk/tray_item.hpp"

#include <unistd.h>

#include <atomic>
#include <string>
#include <string_view>
#include <utility>

#include "base/main_thread.hpp"
#include "platform/gtk/dbus_menu.hpp"
#include "platform/gtk/glib_handles.hpp"
#include "platform/gtk/icon_pixmap.hpp"

namespace zolva::platform::gtk {

namespace {

constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kMenuPath[] = "/MenuBar";
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";

// property() answers every property listed here. All are read-only, so the vtable below needs no
// setter.
constexpr char kIntrospection[] = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/>
      <arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg name="status" type="s"/>
    </signal>
  </interface>
</node>)xml";

// Parsed once; lives as long as the process.
GDBusInterfaceInfo* interface_info() {
  // The static local is built once for all items. interfaces[0] is the only interface in the XML.
  static GDBusNodeInfo* const node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return node->interfaces[0];
}

// Connects by address instead of sharing the session bus, so each item has its own object paths.
// The flags make GDBus authenticate and register with the bus, which gives the connection a unique
// name.
Result<GObjectPtr<GDBusConnection>> new_session_connection() {
  GlibError error;
  GCharPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
  if (!address) return base::fail("no session bus: " + error.message());
  GObjectPtr<GDBusConnection> connection(g_dbus_connection_new_for_address_sync(
      address.get(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, error.out()));
  if (!connection) return base::fail("cannot connect to the session bus: " + error.message());
  return connection;
}

// Unique per process, and the process id keeps two copies of the program apart.
std::string new_bus_name() {
  // Atomic so that items made on any thread get distinct numbers. The first item of process 4242
  // is named org.kde.StatusNotifierItem-4242-1.
  static std::atomic<unsigned> count{0};
  return "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
}

class StatusNotifierItem final : public TrayItem {
 public:
  static Result<std::unique_ptr<TrayItem>> create(TrayOptions options);
  ~StatusNotifierItem() override;

  Result<void> set_icon(const Image& icon) override;
  Result<void> set_tooltip(const std::string& tooltip) override;
  Result<void> set_title(const std::string& title) override;
  Result<void> set_menu(std::vector<MenuEntry> menu) override;
  Result<void> set_visible(bool visible) override;
  Result<void> set_menu_on_left_click(bool on) override;

 private:
  // Private so that every item comes through create, which publishes it before handing it out.
  StatusNotifierItem(TrayOptions options, GObjectPtr<GDBusConnection> connection, VariantPtr icon)
      : options_(std::move(options)), connection_(std::move(connection)), icon_(std::move(icon)) {}

  Result<void> publish();
  void emit(const char* interface, const char* signal, GVariant* parameters = nullptr) const;
  const char* status() const { return visible_ ? "Active" : "Passive"; }
  GVariant* property(std::string_view name) const;
  void register_with_watcher() const;
  void click(MouseButton button, GVariant* parameters) const;

  static void on_method_call(GDBusConnection*, const char* sender, const char* path,
                             const char* interface, const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_get_property(GDBusConnection*, const char* sender, const char* path,
                                   const char* interface, const char* property, GError** error,
                                   gpointer self);
  static void on_name_acquired(GDBusConnection*, const char* name, gpointer self);
  static void on_name_lost(GDBusConnection*, const char* name, gpointer self);
  static void on_watcher_appeared(GDBusConnection*, const char* name, const char* owner,
                                  gpointer self);
  static void on_watcher_vanished(GDBusConnection*, const char* name, gpointer self);

  TrayOptions options_;  // its menu is handed to `menu_`
  GObjectPtr<GDBusConnection> connection_;
  // The icon as pixmaps in the a(iiay) form, used both for IconPixmap and inside the tooltip.
  VariantPtr icon_;
  // Reported to hosts as Status: Active when true, Passive when false.
  bool visible_ = true;
  std::string bus_name_ = new_bus_name();
  // Registration needs both flags. The bus callbacks keep them current.
  bool name_owned_ = false;
  bool watcher_present_ = false;
  std::unique_ptr<DbusMenu> menu_;
  // The destructor resets these handles in the reverse of publish's order.
  ExportedObject object_;
  OwnedName name_;
  NameWatch watch_;
};

Result<std::unique_ptr<TrayItem>> StatusNotifierItem::create(TrayOptions options) {
  // The icon is converted before connecting, so a bad icon fails without touching the bus.
  auto icon = ZOLVA_TRY(icon_pixmaps(options.icon));
  auto connection = ZOLVA_TRY(new_session_connection());
  // Held by unique_ptr from here on, so a failure in publish still runs the destructor on whatever
  // was set up.
  std::unique_ptr<StatusNotifierItem> item(
      new StatusNotifierItem(std::move(options), std::move(connection), std::move(icon)));
  ZOLVA_TRY(item->publish());
  return item;
}

Result<void> StatusNotifierItem::publish() {
  // The menu is made first because the Menu property reads its path as soon as the item is
  // exported.
  auto menu = ZOLVA_TRY(
      DbusMenu::create(connection_, kMenuPath, std::move(options_.menu), options_.on_menu));
  menu_ = std::move(menu);

  // Static because GDBus keeps using the table for as long as the object stays registered.
  static const GDBusInterfaceVTable vtable = {&on_method_call, &on_get_property, nullptr, {}};
  GlibError error;
  const guint id = g_dbus_connection_register_object(connection_.get(), kItemPath, interface_info(),
                                                     &vtable, this, nullptr, error.out());
  // 0 is GDBus's failure value for a registration.
  if (id == 0) return base::fail("cannot export the tray item: " + error.message());
  object_ = ExportedObject(connection_, id);

  // The name is claimed only after the object is exported, so a watcher told of the name finds the
  // object. DO_NOT_QUEUE makes a taken name fail at once through on_name_lost instead of waiting
  // for it.
  name_ = OwnedName(connection_,
                    g_bus_own_name_on_connection(connection_.get(), bus_name_.c_str(),
                                                 G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                                 &on_name_acquired, &on_name_lost, this, nullptr));
  // The watch reports a watcher that is already running as well as later ones, and that drives
  // registration on each watcher start.
  watch_ = NameWatch(
      connection_,
      g_bus_watch_name_on_connection(connection_.get(), kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                     &on_watcher_appeared, &on_watcher_vanished, this, nullptr));
  return {};
}

// Resets the handles in the reverse of publish's order before the connection closes.
StatusNotifierItem::~StatusNotifierItem() {
  watch_ = {};
  name_ = {};
  object_ = {};
  menu_.reset();
  // Closing the connection drops the bus name, which tells the watcher the item is gone.
  g_dbus_connection_close(connection_.get(), nullptr, nullptr, nullptr);
}

Result<void> StatusNotifierItem::set_icon(const Image& icon) {
  base::assert_main_thread();
  // If the conversion fails, the old icon stays and no signal goes out.
  auto pixmaps = ZOLVA_TRY(icon_pixmaps(icon));
  icon_ = std::move(pixmaps);
  emit(kItemInterface, "NewIcon");
  emit(kItemInterface, "NewToolTip");  // the tooltip shows the icon too
  return {};
}

Result<void> StatusNotifierItem::set_tooltip(const std::string& tooltip) {
  base::assert_main_thread();
  if (tooltip == options_.tooltip) return {};  // hosts would only read the same text again
  options_.tooltip = tooltip;
  emit(kItemInterface, "NewToolTip");
  return {};
}

Result<void> StatusNotifierItem::set_title(const std::string& title) {
  base::assert_main_thread();
  // Unlike set_tooltip, an unchanged title still sends a signal.
  options_.title = title;
  emit(kItemInterface, "NewTitle");
  return {};
}

Result<void> StatusNotifierItem::set_menu(std::vector<MenuEntry> menu) {
  base::assert_main_thread();
  // menu_ is always set once create has succeeded.
  menu_->set_menu(std::move(menu));
  return {};
}

Result<void> StatusNotifierItem::set_visible(bool visible) {
  base::assert_main_thread();
  visible_ = visible;
  // NewStatus carries the new status string, so hosts need not read it back.
  emit(kItemInterface, "NewStatus", g_variant_new("(s)", status()));
  return {};
}

// The protocol has no signal of its own for this property.
Result<void> StatusNotifierItem::set_menu_on_left_click(bool on) {
  base::assert_main_thread();
  options_.menu_on_left_click = on;
  GVariantBuilder changed;
  g_variant_builder_init(&changed, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&changed, "{sv}", "ItemIsMenu", g_variant_new_boolean(on));
  emit("org.freedesktop.DBus.Properties", "PropertiesChanged",
       g_variant_new("(sa{sv}as)", kItemInterface, &changed, nullptr));
  return {};
}

void StatusNotifierItem::emit(const char* interface, const char* signal,
                              GVariant* parameters) const {
  // A null destination broadcasts the signal to every listener on the bus.
  g_dbus_connection_emit_signal(connection_.get(), nullptr, kItemPath, interface, signal,
                                parameters, nullptr);
}

// Builds a new value for each read. Names not matched before the ends_with test get empty pixmap
// arrays or empty strings.
GVariant* StatusNotifierItem::property(std::string_view name) const {
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(options_.id.c_str());
  if (name == "Title") return g_variant_new_string(options_.title.c_str());
  if (name == "Status") return g_variant_new_string(status());
  if (name == "WindowId") return g_variant_new_int32(0);
  // Takes a reference of its own, since icon_ keeps holding the stored value.
  if (name == "IconPixmap") return g_variant_ref(icon_.get());
  if (name == "ToolTip") {
    // The tooltip text fills the third field and the stored icon the second. The two other strings
    // stay empty.
    return g_variant_new("(s@a(iiay)ss)", "", icon_.get(), options_.tooltip.c_str(), "");
  }
  if (name == "ItemIsMenu") return g_variant_new_boolean(options_.menu_on_left_click);
  if (name == "Menu") return g_variant_new_object_path(menu_->path().c_str());
  // The overlay and attention pixmaps are empty arrays of the declared a(iiay) type.
  if (name.ends_with("Pixmap")) return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
  return g_variant_new_string("");  // the other icon names and the theme path: none
}

void StatusNotifierItem::register_with_watcher() const {
  // Called from both the name callback and the watcher callback, so whichever arrives second
  // registers. If the watcher appears first, this returns, and on_name_acquired registers later.
  if (!name_owned_ || !watcher_present_) return;
  // Nothing to do about a refusal: the item stays exported for the next watcher.
  g_dbus_connection_call(connection_.get(), kWatcherName, kWatcherPath, kWatcherName,
                         "RegisterStatusNotifierItem", g_variant_new("(s)", bus_name_.c_str()),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

void StatusNotifierItem::click(MouseButton button, GVariant* parameters) const {
  gint32 x = 0;
  gint32 y = 0;
  // Activate, SecondaryActivate and ContextMenu all carry (ii) coordinates, which are passed on
  // unchanged.
  g_variant_get(parameters, "(ii)", &x, &y);
  // The handler may destroy the item, so it runs from a copy.
  const auto on_click = options_.on_click;
  // Hosts send only the finished click, so each click is reported as released.
  if (on_click) on_click(TrayClick{button, ButtonState::released, Position{x, y}});
}

// Answers first: the program's handler may destroy the item.
void StatusNotifierItem::on_method_call(GDBusConnection*, const char*, const char*, const char*,
                                        const char* method, GVariant* parameters,
                                        GDBusMethodInvocation* invocation, gpointer self) {
  const auto& item = *static_cast<const StatusNotifierItem*>(self);
  const std::string_view name = method;
  // A null value sends an empty reply.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (name == "Activate") {
    item.click(MouseButton::left, parameters);
  } else if (name == "SecondaryActivate") {
    item.click(MouseButton::middle, parameters);
  } else if (name == "ContextMenu") {
    item.click(MouseButton::right, parameters);
  }  // Scroll means nothing to this program.
}

GVariant* StatusNotifierItem::on_get_property(GDBusConnection*, const char*, const char*,
                                              const char*, const char* property, GError**,
                                              gpointer self) {
  // property() returns a value for every name, so `error` is never set.
  return static_cast<const StatusNotifierItem*>(self)->property(property);
}

void StatusNotifierItem::on_name_acquired(GDBusConnection*, const char*, gpointer self) {
  auto& item = *static_cast<StatusNotifierItem*>(self);
  // Only acquiring the name or a new watcher triggers registration. The other two callbacks just
  // clear a flag.
  item.name_owned_ = true;
  item.register_with_watcher();
}

void StatusNotifierItem::on_name_lost(GDBusConnection*, const char*, gpointer self) {
  // A lost name only clears the flag, which stops further registrations.
  static_cast<StatusNotifierItem*>(self)->name_owned_ = false;
}

void StatusNotifierItem::on_watcher_appeared(GDBusConnection*, const char*, const char*,
                                             gpointer self) {
  auto& item = *static_cast<StatusNotifierItem*>(self);
  item.watcher_present_ = true;
  item.register_with_watcher();
}

void StatusNotifierItem::on_watcher_vanished(GDBusConnection*, const char*, gpointer self) {
  // Cleared so that registration waits for the next watcher, whose appearance registers the item
  // again.
  static_cast<StatusNotifierItem*>(self)->watcher_present_ = false;
}

}  // namespace

Result<std::unique_ptr<TrayItem>> create_status_notifier_item(TrayOptions options) {
  // Checked here because the item and its callbacks belong to the main thread.
  base::assert_main_thread();
  return StatusNotifierItem::create(std::move(options));
}

}  // namespace zolva::platform::gtk
