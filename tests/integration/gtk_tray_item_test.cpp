// The tray item as a tray host sees it over a private session bus: registration with the
// watcher, clicks, properties and the D-Bus menu.
#include "platform/gtk/tray_item.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gtk_bus_fixture.hpp"

namespace zolva::platform::gtk {
namespace {

using namespace test_bus;

// Object path where the item serves its own interface and where the client reads properties.
constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kMenuInterface[] = "com.canonical.dbusmenu";

// Introspection data for the watcher's single method, which takes the registering item's bus name.
constexpr char kWatcherXml[] = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem">
      <arg type="s" name="service" direction="in"/>
    </method>
  </interface>
</node>)xml";

// The part of a tray host that items talk to, on a connection of its own.
class FakeWatcher {
 public:
  // The watcher uses a connection of its own, so closing it drops the watcher name without
  // touching the client. object_ is built before the body runs, so the object is exported before
  // the name is claimed. Each registration call records its service string and gets an empty
  // reply.
  FakeWatcher()
      : connection_(session_bus().connect()),
        object_(connection_, kWatcherXml, "/StatusNotifierWatcher",
                [this](const std::string&, GVariant* parameters, GDBusMethodInvocation* call) {
                  const char* service = nullptr;
                  // "&s" borrows the string from parameters, so it is copied into registered_
                  // before the call is answered.
                  g_variant_get(parameters, "(&s)", &service);
                  registered_.emplace_back(service);
                  g_dbus_method_invocation_return_value(call, nullptr);
                }) {
    own_name(connection_.get(), "org.kde.StatusNotifierWatcher");
  }
  // The handler lambda captures this, so a copy would keep feeding the original's list; copying is
  // therefore disabled.
  FakeWatcher(const FakeWatcher&) = delete;
  FakeWatcher& operator=(const FakeWatcher&) = delete;
  // Closing the connection releases the watcher name, which is how the restart test makes the item
  // see the watcher go away.
  ~FakeWatcher() { g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr); }

  const std::vector<std::string>& registered() const { return registered_; }

 private:
  GObjectPtr<GDBusConnection> connection_;
  FakeObject object_;
  std::vector<std::string> registered_;
};

// Only kind, id and text are set; every other field keeps its default.
MenuEntry entry(MenuEntry::Kind kind, std::string id, std::string text) {
  MenuEntry result;
  result.kind = kind;
  result.id = std::move(id);
  result.text = std::move(text);
  return result;
}

MenuEntry item(std::string id, std::string text) {
  return entry(MenuEntry::Kind::item, std::move(id), std::move(text));
}

// Takes the entry by value and returns it with enabled turned off.
MenuEntry disabled(MenuEntry menu_entry) {
  menu_entry.enabled = false;
  return menu_entry;
}

// Three entries, which the menu numbers 1, 2 and 3 in order, with the separator as 2.
std::vector<MenuEntry> program_menu() {
  return {item("open", "Hap Zolvën"), entry(MenuEntry::Kind::separator, "", ""),
          item("quit", "Dil nga Zolva")};
}

// Two pixels: opaque-ish red-green-blue-alpha values that show any byte mix-up.
Image two_pixels() {
  // Width 2 and height 1 need 2 × 1 × 4 = 8 bytes, which is exactly what is given.
  return Image{2, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
}

// One line per entry, indented by depth: its number and its properties in order.
void describe(GVariant* node, int depth, std::string& text) {
  // Unpacks one node as (number, properties, children). The "@" formats hand back owned
  // references, released at the end, and each value and child is released on every pass.
  // Properties are printed in the order the dictionary holds them, so the expected layouts depend
  // on the server's insertion order. Each recursion adds two spaces of indent.
  gint32 number = 0;
  GVariant* properties = nullptr;
  GVariant* children = nullptr;
  g_variant_get(node, "(i@a{sv}@av)", &number, &properties, &children);
  text += std::string(static_cast<std::size_t>(depth) * 2, ' ') + std::to_string(number);
  GVariantIter iter;
  g_variant_iter_init(&iter, properties);
  const char* key = nullptr;
  GVariant* value = nullptr;
  while (g_variant_iter_next(&iter, "{&sv}", &key, &value)) {
    // Printing without type annotations makes strings show as 'x' and booleans as true or false.
    const GCharPtr printed(g_variant_print(value, FALSE));
    text += std::string(" ") + key + "=" + printed.get();
    g_variant_unref(value);
  }
  text += "\n";
  g_variant_iter_init(&iter, children);
  GVariant* child = nullptr;
  // Each child is wrapped in a "v", and unwrapping it gives the inner (i a{sv} av) tuple for the
  // recursive call.
  while (g_variant_iter_next(&iter, "v", &child)) {
    describe(child, depth + 1, text);
    g_variant_unref(child);
  }
  g_variant_unref(properties);
  g_variant_unref(children);
}

// client_ plays the tray host reading properties and calling methods. watcher_ is optional so a
// test can start it late or restart it. items_ keeps created items alive. name_ is the bus name
// the helpers address. The two vectors collect what the callbacks report.
class TrayItemTest : public ::testing::Test {
 protected:
  // Each test gets a fresh client connection to the private session bus.
  void SetUp() override { client_ = session_bus().connect(); }

  TrayOptions options() {
    TrayOptions result;
    result.id = "zolva";
    result.icon = two_pixels();
    result.tooltip = "Zolva";
    result.title = "Zolva";
    result.menu = program_menu();
    // This is why ItemIsMenu reads false until set_menu_on_left_click(true) is called.
    result.menu_on_left_click = false;
    result.on_click = [this](const TrayClick& click) { clicks_.push_back(click); };
    result.on_menu = [this](const std::string& id) { chosen_.push_back(id); };
    return result;
  }

  // Creates an item and answers the bus name under which it registered.
  std::string show_item(TrayOptions with) {
    // Precondition: watcher_ is already started, because its registrations are dereferenced below.
    // It returns the newest registered name, or an empty string if creation failed or nothing was
    // registered.
    auto created = create_status_notifier_item(std::move(with));
    EXPECT_TRUE(created) << created.error().text;
    if (!created) return "";
    items_.push_back(std::move(*created));
    // Waiting for the count to grow beyond this point, not for a fixed count, lets a second item
    // on the same watcher be detected by its own registration.
    const std::size_t before = watcher_->registered().size();
    EXPECT_TRUE(run_until([&] { return watcher_->registered().size() > before; }));
    return watcher_->registered().empty() ? "" : watcher_->registered().back();
  }

  // Replaces any running watcher with a fresh one, shows the default item and stores its name in
  // name_ for the property and call helpers.
  std::string show_item() {
    watcher_.emplace();
    name_ = show_item(options());
    return name_;
  }

  VariantPtr item_property(const char* property) {
    return get_property(client_.get(), name_, kItemPath, kItemInterface, property);
  }

  std::string string_property(const char* property) {
    const VariantPtr value = item_property(property);
    // A failed read becomes a visible mismatch instead of a null dereference.
    return value ? g_variant_get_string(value.get(), nullptr) : "<missing>";
  }

  VariantPtr call_item(const char* method, GVariant* parameters) {
    return call(client_.get(), name_, kItemPath, kItemInterface, method, parameters);
  }

  // The menu object path is read from the item's Menu property on every call, so the item must be
  // registered under name_ first.
  VariantPtr call_menu(const char* method, GVariant* parameters, std::string* error = nullptr) {
    const VariantPtr path = item_property("Menu");
    return call(client_.get(), name_, g_variant_get_string(path.get(), nullptr), kMenuInterface,
                method, parameters, error);
  }

  // Asks from the root (0) to every depth (-1), with an empty property list. The reply is
  // (revision, layout), so child 1 is the layout tree.
  std::string menu_layout() {
    const VariantPtr reply =
        call_menu("GetLayout", g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    if (!reply) return "<no layout>";
    const VariantPtr layout(g_variant_get_child_value(reply.get(), 1));
    std::string text;
    describe(layout.get(), 0, text);
    return text;
  }

  GObjectPtr<GDBusConnection> client_;
  std::optional<FakeWatcher> watcher_;
  std::vector<std::unique_ptr<TrayItem>> items_;
  std::string name_;
  std::vector<TrayClick> clicks_;
  std::vector<std::string> chosen_;
};

// The item is created before any watcher exists. It must register once one appears, and register
// again under the same name after the watcher is replaced.
TEST_F(TrayItemTest, RegistersWhenAWatcherStartsAndAgainWhenItRestarts) {
  auto item = create_status_notifier_item(options());
  ASSERT_TRUE(item) << item.error().text;
  run_for(200ms);  // no tray host yet: the item just waits

  watcher_.emplace();
  ASSERT_TRUE(run_until([&] { return watcher_->registered().size() == 1; }));
  const std::string name = watcher_->registered().front();
  EXPECT_TRUE(name.starts_with("org.kde.StatusNotifierItem-")) << name;

  // reset runs the destructor, which releases the watcher name, before the new watcher claims it.
  watcher_.reset();
  watcher_.emplace();
  ASSERT_TRUE(run_until([&] { return watcher_->registered().size() == 1; }));
  EXPECT_EQ(watcher_->registered().front(), name);
}

// Each activation method must produce exactly one released click with the mapped button and the
// given coordinates, negative y included. Scroll must produce none.
TEST_F(TrayItemTest, ClicksReachTheProgramAsReleasedButtons) {
  show_item();
  struct Case {
    const char* method;
    MouseButton button;
  };
  const Case cases[] = {{"Activate", MouseButton::left},
                        {"SecondaryActivate", MouseButton::middle},
                        {"ContextMenu", MouseButton::right}};
  for (const Case& c : cases) {
    clicks_.clear();
    // clicks_ is checked straight after the reply with no waiting, so the callback must have run
    // before the item answered.
    ASSERT_TRUE(call_item(c.method, g_variant_new("(ii)", 10, -20))) << c.method;
    ASSERT_EQ(clicks_.size(), 1u) << c.method;
    EXPECT_EQ(clicks_[0].button, c.button) << c.method;
    EXPECT_EQ(clicks_[0].state, ButtonState::released) << c.method;
    EXPECT_EQ(clicks_[0].position, (Position{10, -20})) << c.method;
  }
  clicks_.clear();
  ASSERT_TRUE(call_item("Scroll", g_variant_new("(is)", 120, "vertical")));
  EXPECT_TRUE(clicks_.empty());
}

TEST_F(TrayItemTest, PropertiesDescribeTheItem) {
  show_item();
  EXPECT_EQ(string_property("Category"), "ApplicationStatus");
  EXPECT_EQ(string_property("Id"), "zolva");
  EXPECT_EQ(string_property("Title"), "Zolva");
  EXPECT_EQ(string_property("Status"), "Active");
  const VariantPtr is_menu = item_property("ItemIsMenu");
  ASSERT_TRUE(is_menu);
  EXPECT_FALSE(g_variant_get_boolean(is_menu.get()));

  // Alpha first, then red, green and blue, byte by byte.
  const VariantPtr pixmaps = item_property("IconPixmap");
  ASSERT_TRUE(pixmaps);
  const GCharPtr printed(g_variant_print(pixmaps.get(), FALSE));
  // Each RGBA group is rotated so alpha comes first: {1,2,3,4} becomes 0x04,0x01,0x02,0x03 and
  // {5,6,7,8} becomes 0x08,0x05,0x06,0x07.
  EXPECT_STREQ(printed.get(), "[(2, 1, [0x04, 0x01, 0x02, 0x03, 0x08, 0x05, 0x06, 0x07])]");

  const VariantPtr tooltip = item_property("ToolTip");
  ASSERT_TRUE(tooltip);
  const char* title = nullptr;
  const char* description = nullptr;
  // The fields are icon name, icon pixmaps, title and text. The nullptr arguments skip the first
  // two, and the borrowed strings stay valid while tooltip is held.
  g_variant_get(tooltip.get(), "(&s@a(iiay)&s&s)", nullptr, nullptr, &title, &description);
  EXPECT_STREQ(title, "Zolva");
  EXPECT_STREQ(description, "");
}

// The recorders are attached before any change so no signal is missed. Each setter is checked both
// by its signal and by a fresh property read.
TEST_F(TrayItemTest, ChangesAreReadableAndAnnounced) {
  show_item();
  SignalRecorder tooltip_changed(client_, kItemInterface, "NewToolTip", kItemPath);
  SignalRecorder status_changed(client_, kItemInterface, "NewStatus", kItemPath);
  SignalRecorder title_changed(client_, kItemInterface, "NewTitle", kItemPath);
  SignalRecorder icon_changed(client_, kItemInterface, "NewIcon", kItemPath);
  TrayItem& item = *items_.back();

  ASSERT_TRUE(item.set_tooltip("Zolva · 3 njoftime të reja"));
  ASSERT_TRUE(tooltip_changed.wait_for(1));
  const VariantPtr tooltip = item_property("ToolTip");
  const char* title = nullptr;
  g_variant_get(tooltip.get(), "(&s@a(iiay)&s&s)", nullptr, nullptr, &title, nullptr);
  EXPECT_STREQ(title, "Zolva · 3 njoftime të reja");

  ASSERT_TRUE(item.set_visible(false));
  ASSERT_TRUE(status_changed.wait_for(1));
  const GCharPtr status(g_variant_print(status_changed.received()[0].get(), FALSE));
  // set_visible(false) shows as Passive, both in the signal's single-string tuple and in the
  // property.
  EXPECT_STREQ(status.get(), "('Passive',)");
  EXPECT_EQ(string_property("Status"), "Passive");

  ASSERT_TRUE(item.set_title("Zolva 2"));
  ASSERT_TRUE(title_changed.wait_for(1));
  EXPECT_EQ(string_property("Title"), "Zolva 2");

  ASSERT_TRUE(item.set_icon(Image{1, 1, {9, 9, 9, 255}}));
  ASSERT_TRUE(icon_changed.wait_for(1));
  const GCharPtr pixmaps(g_variant_print(item_property("IconPixmap").get(), FALSE));
  // The 1×1 pixel {9,9,9,255} becomes 0xff,0x09,0x09,0x09 once alpha is moved first.
  EXPECT_STREQ(pixmaps.get(), "[(1, 1, [0xff, 0x09, 0x09, 0x09])]");

  ASSERT_TRUE(item.set_menu_on_left_click(true));
  // No signal is awaited here; the property must already read true right after the setter returns.
  EXPECT_TRUE(g_variant_get_boolean(item_property("ItemIsMenu").get()));
}

// A 2×2 icon needs 16 bytes but gets 4, so creation fails. A 1×1 icon with no bytes is then
// refused by set_icon with the same text.
TEST_F(TrayItemTest, RejectsAnIconWhosePixelsDoNotMatchItsSize) {
  TrayOptions bad = options();
  bad.icon = Image{2, 2, {1, 2, 3, 4}};
  const auto created = create_status_notifier_item(std::move(bad));
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().text, "the icon's pixel data does not match its size");

  // The rejected item was never added to items_, so this default item is the only one.
  show_item();
  const auto changed = items_.back()->set_icon(Image{1, 1, {}});
  ASSERT_FALSE(changed);
  EXPECT_EQ(changed.error().text, "the icon's pixel data does not match its size");
}

// The root is 0 and entries are numbered from 1 in order. Separators carry only their type, with
// no label or enabled flag.
TEST_F(TrayItemTest, MenuLayoutListsTheEntriesInOrder) {
  show_item();
  EXPECT_EQ(menu_layout(),
            "0 children-display='submenu'\n"
            "  1 label='Hap Zolvën' enabled=true\n"
            "  2 type='separator'\n"
            "  3 label='Dil nga Zolva' enabled=true\n");

  const VariantPtr version =
      get_property(client_.get(), name_, g_variant_get_string(item_property("Menu").get(), nullptr),
                   kMenuInterface, "Version");
  ASSERT_TRUE(version);
  EXPECT_EQ(g_variant_get_uint32(version.get()), 3u);
}

// The single underscore is doubled so a tray host shows it literally. The check entry gains a
// toggle type and a state of 1, and numbering runs depth-first, so the submenu's child is 4.
TEST_F(TrayItemTest, MenuShowsLabelsAsTheyStandAndNestedEntries) {
  TrayOptions with = options();
  MenuEntry mute = entry(MenuEntry::Kind::check, "mute", "Pa zë");
  mute.checked = true;
  MenuEntry more = entry(MenuEntry::Kind::submenu, "more", "Më shumë");
  more.children = {item("about", "Rreth")};
  with.menu = {disabled(item("save", "Ruaj_si")), mute, more};
  watcher_.emplace();
  name_ = show_item(std::move(with));
  EXPECT_EQ(menu_layout(),
            "0 children-display='submenu'\n"
            "  1 label='Ruaj__si' enabled=false\n"
            "  2 label='Pa zë' enabled=true toggle-type='checkmark' toggle-state=1\n"
            "  3 label='Më shumë' enabled=true children-display='submenu'\n"
            "    4 label='Rreth' enabled=true\n");

  // An empty id list returns every entry, root included, with only the asked "label" property; the
  // root has none, so its dictionary is empty.
  const VariantPtr group =
      call_menu("GetGroupProperties",
                g_variant_new("(@ai^as)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                              std::vector<const char*>{"label", nullptr}.data()));
  ASSERT_TRUE(group);
  const GCharPtr printed(g_variant_print(group.get(), FALSE));
  EXPECT_STREQ(printed.get(),
               "([(0, {}), (1, {'label': <'Ruaj__si'>}), (2, {'label': <'Pa zë'>}), "
               "(3, {'label': <'Më shumë'>}), (4, {'label': <'Rreth'>})],)");
}

// The added disabled entry becomes number 4. Only a "clicked" event on an enabled, non-separator
// entry reaches on_menu, yet every event call still succeeds.
TEST_F(TrayItemTest, ClickingAnEntryReachesTheProgramWithItsId) {
  TrayOptions with = options();
  with.menu = program_menu();
  with.menu.push_back(disabled(item("later", "Më vonë")));
  watcher_.emplace();
  name_ = show_item(std::move(with));

  struct Case {
    gint32 number;
    const char* event;
    std::vector<std::string> chosen;
  };
  const Case cases[] = {
      {3, "clicked", {"quit"}}, {1, "clicked", {"open"}}, {2, "clicked", {}},
      {1, "hovered", {}},       {4, "clicked", {}},  // disabled
  };
  for (const Case& c : cases) {
    chosen_.clear();
    ASSERT_TRUE(
        call_menu("Event", g_variant_new("(isvu)", c.number, c.event, g_variant_new_int32(0), 0u)))
        << c.number << " " << c.event;
    EXPECT_EQ(chosen_, c.chosen) << c.number << " " << c.event;
  }

  std::string error;
  // An unknown number fails the whole call, and the error message names the number.
  EXPECT_FALSE(call_menu(
      "Event", g_variant_new("(isvu)", 99, "clicked", g_variant_new_int32(0), 0u), &error));
  EXPECT_NE(error.find("no menu entry 99"), std::string::npos) << error;

  chosen_.clear();
  // The batched form with one click on entry 1 gives the same result as a single Event call.
  GVariantBuilder events;
  g_variant_builder_init(&events, G_VARIANT_TYPE("a(isvu)"));
  g_variant_builder_add(&events, "(isvu)", 1, "clicked", g_variant_new_int32(0), 0u);
  ASSERT_TRUE(call_menu("EventGroup", g_variant_new("(a(isvu))", &events)));
  EXPECT_EQ(chosen_, std::vector<std::string>{"open"});
}

// set_menu replaces the entries and announces the change. The new first entry takes number 1, and
// a click on it now maps to its new id.
TEST_F(TrayItemTest, ANewMenuIsAnnouncedAndServed) {
  show_item();
  const VariantPtr path = item_property("Menu");
  SignalRecorder layout_updated(client_, kMenuInterface, "LayoutUpdated",
                                g_variant_get_string(path.get(), nullptr));

  ASSERT_TRUE(items_.back()->set_menu({item("again", "Përsëri")}));
  ASSERT_TRUE(layout_updated.wait_for(1));
  EXPECT_EQ(menu_layout(),
            "0 children-display='submenu'\n"
            "  1 label='Përsëri' enabled=true\n");
  ASSERT_TRUE(
      call_menu("Event", g_variant_new("(isvu)", 1, "clicked", g_variant_new_int32(0), 0u)));
  EXPECT_EQ(chosen_, std::vector<std::string>{"again"});
}

// Two items registered with one watcher get different bus names, and destroying one releases only
// its own name.
TEST_F(TrayItemTest, TwoItemsCoexistAndEachLeavesTheBusWhenDestroyed) {
  const std::string first = show_item();
  const std::string second = show_item(options());
  ASSERT_NE(first, second);

  const auto has_owner = [&](const std::string& name) {
    VariantPtr reply(g_dbus_connection_call_sync(
        client_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
    gboolean owned = FALSE;
    g_variant_get(reply.get(), "(b)", &owned);
    return owned == TRUE;
  };
  EXPECT_TRUE(has_owner(first));
  EXPECT_TRUE(has_owner(second));

  // Destroys the first item but keeps its empty slot in items_.
  items_.front().reset();
  EXPECT_TRUE(run_until([&] { return !has_owner(first); }));
  EXPECT_TRUE(has_owner(second));
}

}  // namespace
}  // namespace zolva::platform::gtk
