/*
 * Carries out page commands that build menu trees, change their nodes, and attach them to the
 * program, to a window or to a popup. Nodes live in the shared resource table, and pages name them
 * by resource id, or by [rid, kind] pairs inside item lists. The read helpers turn arguments into
 * nodes, checking the kind the page claimed against the node's real kind and the kinds a command
 * accepts. Every change to a tree or to a node is followed by redraw on objects_->menus, and
 * window creation and destruction are passed on to it so it can keep its per-window state. tuple
 * registers a node the first time it is reported, so children built inside options get a resource
 * id when a page first sees them.
 */
#include "framework/commands/menu_commands.hpp"

#include <initializer_list>

#include "framework/app.hpp"
#include "framework/commands/command_table.hpp"
#include "framework/commands/image_commands.hpp"
#include "framework/commands/window_commands.hpp"
#include "framework/commands/window_geometry.hpp"

namespace zolva::framework {

namespace {

using Answer = base::Result<nlohmann::ordered_json>;
using Node = std::shared_ptr<MenuNode>;
using Kinds = std::initializer_list<MenuKind>;

// Which kinds each group of commands accepts; fit() checks a node's kind against one of these
// lists.
constexpr Kinds kContainers = {MenuKind::menu, MenuKind::submenu};
constexpr Kinds kWithText = {MenuKind::submenu, MenuKind::item, MenuKind::check, MenuKind::icon,
                             MenuKind::predefined};
constexpr Kinds kWithSwitch = {MenuKind::submenu, MenuKind::item, MenuKind::check, MenuKind::icon};
constexpr Kinds kWithAccelerator = {MenuKind::item, MenuKind::check, MenuKind::icon};
constexpr Kinds kWithIcon = {MenuKind::submenu, MenuKind::icon};

// The error tells apart a string that names no kind (quoted as sent) from a value of the wrong
// JSON type.
base::Result<MenuKind> read_kind(const CommandArguments& arguments, const nlohmann::json& value,
                                 std::string_view key) {
  if (value.is_string()) {
    if (auto kind = menu_kind_from_name(value.get_ref<const std::string&>())) return *kind;
  }
  return std::unexpected(arguments.invalid(
      key, (value.is_string() ? "unknown variant " : "invalid type: ") +
               (value.is_string() ? value.dump() : describe_json(value)) +
               ", expected one of `Menu`, `Submenu`, `MenuItem`, `Check`, `Icon`, `Predefined`"));
}

// `node` when an operation that applies to `kinds` may use it.
base::Result<Node> fit(const CommandArguments& arguments, Node node, Kinds kinds) {
  for (auto kind : kinds) {
    if (node->kind == kind) return node;
  }
  return base::fail("command `" + std::string(arguments.command()) + "` does not apply to a " +
                    std::string(menu_kind_name(node->kind)));
}

// With no kind given, any menu node is accepted; with one, a node of another kind is refused and
// the message names both kinds.
base::Result<Node> node_by_id(const ResourceTable& resources, std::uint32_t rid,
                              std::optional<MenuKind> kind) {
  auto node = resources.get<MenuNode>(rid);
  if (!node) return node;
  if (kind && (*node)->kind != *kind) {
    return base::fail("resource id " + std::to_string(rid) + " is a " +
                      std::string(menu_kind_name((*node)->kind)) + ", not a " +
                      std::string(menu_kind_name(*kind)));
  }
  return node;
}

// The node under "rid", checked against "kind" when the page sent one, for an operation
// that applies to `kinds`.
base::Result<Node> read_node(const CommandArguments& arguments, const ResourceTable& resources,
                             Kinds kinds) {
  // "kind" is optional; when sent it must match the node, and the node must also be of one of
  // `kinds`.
  auto rid = ZOLVA_TRY(arguments.u32("rid"));
  std::optional<MenuKind> kind;
  if (const auto* given = arguments.optional_value("kind")) {
    auto read = ZOLVA_TRY(read_kind(arguments, *given, "kind"));
    kind = read;
  }
  auto node = node_by_id(resources, rid, kind);
  if (!node) return node;
  return fit(arguments, std::move(*node), kinds);
}

// An item as pages name one: [rid, kind].
base::Result<Node> read_item(const CommandArguments& arguments, std::string_view key,
                             const nlohmann::json& value, const ResourceTable& resources) {
  // The rid must be a whole number no larger than ResourceId's maximum; [5], "5" or [-1, "Check"]
  // are all mismatches.
  const auto rid = value.is_array() && value.size() == 2
                       ? whole_number(value[0], std::numeric_limits<ResourceId>::max())
                       : std::nullopt;
  if (!rid) return std::unexpected(arguments.mismatch(key, value, "an item as [rid, kind]"));
  auto kind = ZOLVA_TRY(read_kind(arguments, value[1], key));
  return node_by_id(resources, static_cast<ResourceId>(*rid), kind);
}

// What a page asks of a new node, and what its items get: the page's click channel.
struct NodeMaker {
  // Held by reference: a NodeMaker must not outlive the command whose arguments and table it
  // reads.
  const CommandArguments& arguments;
  ResourceTable& resources;
  // Shared by every node a single make builds, nested items included, so all their clicks reach
  // the same page channel.
  std::shared_ptr<PageChannel> clicks;

  base::Result<Node> make(MenuKind kind, const nlohmann::json& options, int depth) const;

 private:
  base::Result<void> read_common(MenuNode& node, const CommandArguments& given) const;
  base::Result<void> read_items(MenuNode& node, const CommandArguments& given, int depth) const;
  base::Result<Node> make_item(const nlohmann::json& value, int depth) const;
};

// An item given by its options rather than by number: its kind follows from what it has.
MenuKind kind_of_options(const nlohmann::json& options) {
  // Checked in this order: {"items": [], "checked": true} becomes a submenu, and anything with
  // "item" is predefined whatever else it holds.
  if (options.contains("item")) return MenuKind::predefined;
  if (options.contains("items")) return MenuKind::submenu;
  if (options.contains("checked")) return MenuKind::check;
  if (options.contains("icon")) return MenuKind::icon;
  return MenuKind::item;
}

base::Result<Node> NodeMaker::make(MenuKind kind, const nlohmann::json& options, int depth) const {
  // The top node is built at depth 0 and each nested "items" level adds one, so kMaxMenuDepth
  // levels below the top are allowed and one more fails.
  if (depth > kMaxMenuDepth) {
    return base::fail("menus cannot nest more than " + std::to_string(kMaxMenuDepth) +
                      " levels deep");
  }
  // Null options build a node from defaults alone.
  if (!options.is_null() && !options.is_object()) {
    return std::unexpected(arguments.mismatch("options", options, "menu item options"));
  }
  // Wrapping the options keeps the command's name for error messages while keys are read from the
  // options object.
  const CommandArguments given(arguments.command(), options);
  auto node = std::make_shared<MenuNode>(kind, "");
  ZOLVA_TRY(read_common(*node, given));
  // Only a menu or submenu reads "items"; the key is ignored on other kinds.
  if (node->is_container()) {
    ZOLVA_TRY(read_items(*node, given, depth));
  }
  node->clicks = clicks;
  return node;
}

// The id defaults to the node's entry_id. For a predefined node the text comes from the predefined
// item first, so a "text" the page sends still replaces it.
base::Result<void> NodeMaker::read_common(MenuNode& node, const CommandArguments& given) const {
  auto id = ZOLVA_TRY(given.optional_text("id"));
  node.id = id.value_or(node.entry_id());
  if (node.kind == MenuKind::predefined) {
    const auto* item = given.optional_value("item");
    auto predefined = item ? predefined_item_from(*item) : std::nullopt;
    if (!predefined) {
      return std::unexpected(given.invalid("item", item ? "unknown predefined item " + item->dump()
                                                        : "a predefined item is needed"));
    }
    node.predefined = *predefined;
    node.text = predefined_text(*predefined);
  }
  auto text = ZOLVA_TRY(given.optional_text("text"));
  if (text) node.text = *text;
  // "enabled" and "checked" are only read when present, so missing keys leave MenuNode's defaults.
  if (given.optional_value("enabled")) {
    auto enabled = ZOLVA_TRY(given.flag("enabled"));
    node.enabled = enabled;
  }
  if (given.optional_value("checked")) {
    auto checked = ZOLVA_TRY(given.flag("checked"));
    node.checked = checked;
  }
  // Unlike the flags, the accelerator is always assigned: a missing one leaves none.
  auto accelerator = ZOLVA_TRY(given.optional_text("accelerator"));
  node.accelerator = accelerator;
  if (given.optional_value("icon")) {
    auto icon = ZOLVA_TRY(read_image_argument(given, "icon", resources));
    node.icon = std::move(icon);
  }
  return {};
}

// Items are appended in order; the first one that fails to build or insert ends the whole make
// with its error.
base::Result<void> NodeMaker::read_items(MenuNode& node, const CommandArguments& given,
                                         int depth) const {
  const auto* items = given.optional_value("items");
  if (items == nullptr) return {};
  if (!items->is_array()) return std::unexpected(given.mismatch("items", *items, "a sequence"));
  for (const auto& value : *items) {
    auto item = ZOLVA_TRY(make_item(value, depth + 1));
    ZOLVA_TRY(node.insert(node.items().size(), std::move(item)));
  }
  return {};
}

// An object is a new node built one level deeper; anything else must name an existing node as
// [rid, kind].
base::Result<Node> NodeMaker::make_item(const nlohmann::json& value, int depth) const {
  if (value.is_object()) return make(kind_of_options(value), value, depth);
  return read_item(arguments, "items", value, resources);
}

// The result of each insert is discarded.
void add_predefined(MenuNode& menu, std::initializer_list<PredefinedItem> items) {
  for (auto item : items) {
    auto node = std::make_shared<MenuNode>(MenuKind::predefined, "");
    node->id = node->entry_id();
    node->predefined = item;
    node->text = predefined_text(item);
    (void)menu.insert(menu.items().size(), std::move(node));
  }
}

Node submenu(std::string text) {
  auto node = std::make_shared<MenuNode>(MenuKind::submenu, "");
  node->id = node->entry_id();
  node->text = std::move(text);
  return node;
}

// The menu a desktop program usually has: editing, the view and the window.
Node default_menu() {
  using enum PredefinedItem;
  auto menu = std::make_shared<MenuNode>(MenuKind::menu, "");
  menu->id = menu->entry_id();
  auto edit = submenu("Edit");
  add_predefined(*edit, {undo, redo, separator, cut, copy, paste, separator, select_all});
  auto view = submenu("View");
  add_predefined(*view, {fullscreen});
  auto window = submenu("Window");
  add_predefined(*window, {minimize, maximize});
  // The submenus go in as Edit, View, Window.
  for (auto& part : {edit, view, window}) (void)menu->insert(menu->items().size(), part);
  return menu;
}

}  // namespace

CommandOutcome MenuCommands::handle_command(App& app, std::string_view command,
                                            const Invoke& invoke) {
  static constexpr CommandEntry<MenuCommands> kCommands[] = {
      {"new", &MenuCommands::make},
      {"create_default", &MenuCommands::make_default},
      {"append", &MenuCommands::append},
      {"prepend", &MenuCommands::prepend},
      {"insert", &MenuCommands::insert},
      {"remove", &MenuCommands::remove},
      {"remove_at", &MenuCommands::remove_at},
      {"items", &MenuCommands::items},
      {"get", &MenuCommands::get},
      {"popup", &MenuCommands::popup},
      {"set_as_app_menu", &MenuCommands::set_as_app_menu},
      {"set_as_window_menu", &MenuCommands::set_as_window_menu},
      {"set_as_windows_menu_for_nsapp", &MenuCommands::only_on_macos},
      {"set_as_help_menu_for_nsapp", &MenuCommands::only_on_macos},
      {"text", &MenuCommands::text},
      {"set_text", &MenuCommands::set_text},
      {"is_enabled", &MenuCommands::is_enabled},
      {"set_enabled", &MenuCommands::set_enabled},
      {"set_accelerator", &MenuCommands::set_accelerator},
      {"is_checked", &MenuCommands::is_checked},
      {"set_checked", &MenuCommands::set_checked},
      {"set_icon", &MenuCommands::set_icon},
  };
  return run_command(*this, kCommands, app, command, invoke);
}

// Lets the menu state set up whatever the new window needs.
void MenuCommands::window_created(App& app, const std::shared_ptr<platform::Window>& window) {
  objects_->menus->window_created(app, *window);
}

void MenuCommands::window_event(App&, platform::Window& window, platform::WindowEvent& event) {
  // Only destruction matters here: the window's menu state is dropped by its label.
  if (event.kind == platform::WindowEventKind::destroyed) {
    objects_->menus->window_gone(window.label());
  }
}

// A node not yet in the table is registered first and keeps that rid afterwards; the answer is
// [rid, id, kind name].
MenuCommands::Answer MenuCommands::tuple(const std::shared_ptr<MenuNode>& node) {
  if (!objects_->resources.contains(node->rid)) {
    auto rid = ZOLVA_TRY(objects_->resources.add(node));
    node->rid = rid;
  }
  return nlohmann::ordered_json::array({node->rid, node->id, menu_kind_name(node->kind)});
}

// A missing node answers JSON null.
MenuCommands::Answer MenuCommands::tuple_or_null(const std::shared_ptr<MenuNode>& node) {
  return node ? tuple(node) : nlohmann::ordered_json();
}

MenuCommands::Answer MenuCommands::make(App& app, const Invoke& invoke,
                                        const CommandArguments& arguments) {
  auto kind_value = ZOLVA_TRY(arguments.value("kind"));
  auto kind = ZOLVA_TRY(read_kind(arguments, *kind_value, "kind"));
  std::shared_ptr<PageChannel> clicks;
  // The click channel is optional and bound to the label of the window whose page sent the
  // command.
  if (arguments.optional_value("handler")) {
    auto channel = ZOLVA_TRY(arguments.channel("handler"));
    clicks = std::make_shared<PageChannel>(app, invoke.window_label(), channel);
  }
  const auto* options = arguments.optional_value("options");
  const NodeMaker maker{arguments, objects_->resources, std::move(clicks)};
  auto node = ZOLVA_TRY(maker.make(kind, options ? *options : nlohmann::json(), 0));
  auto made = tuple(node);
  if (!made) return made;
  // A new menu is answered as [rid, id], without the kind.
  return nlohmann::ordered_json::array({(*made)[0], (*made)[1]});
}

MenuCommands::Answer MenuCommands::make_default(App&, const Invoke&, const CommandArguments&) {
  auto made = tuple(default_menu());
  if (!made) return made;
  return nlohmann::ordered_json::array({(*made)[0], (*made)[1]});
}

// Every item is read before any is inserted, so a bad entry fails with the menu unchanged. If an
// insert fails, the earlier ones are taken out in reverse: at position 2 with the third insert
// failing, remove_at(3) then remove_at(2) restore the menu.
MenuCommands::Answer MenuCommands::put(App& app, const CommandArguments& arguments,
                                       std::optional<std::size_t> position) {
  auto menu = ZOLVA_TRY(read_node(arguments, objects_->resources, kContainers));
  auto items = ZOLVA_TRY(arguments.value("items"));
  if (!items->is_array()) {
    return std::unexpected(arguments.mismatch("items", *items, "a sequence of items"));
  }
  std::vector<Node> adding;
  for (const auto& value : *items) {
    auto item = ZOLVA_TRY(read_item(arguments, "items", value, objects_->resources));
    adding.push_back(std::move(item));
  }
  // No position means the end of the menu.
  const std::size_t first = position.value_or(menu->items().size());
  for (std::size_t added = 0; added < adding.size(); ++added) {
    if (auto done = menu->insert(first + added, adding[added]); !done) {
      // All or nothing: the items put in so far come out again.
      while (added-- > 0) menu->remove_at(first + added);
      return std::unexpected(done.error());
    }
  }
  objects_->menus->redraw(app, *menu);
  return nullptr;
}

MenuCommands::Answer MenuCommands::append(App& app, const Invoke&,
                                          const CommandArguments& arguments) {
  return put(app, arguments, std::nullopt);
}

MenuCommands::Answer MenuCommands::prepend(App& app, const Invoke&,
                                           const CommandArguments& arguments) {
  return put(app, arguments, 0);
}

MenuCommands::Answer MenuCommands::insert(App& app, const Invoke&,
                                          const CommandArguments& arguments) {
  auto position = ZOLVA_TRY(arguments.u32("position"));
  return put(app, arguments, position);
}

MenuCommands::Answer MenuCommands::remove(App& app, const Invoke&,
                                          const CommandArguments& arguments) {
  auto menu = ZOLVA_TRY(read_node(arguments, objects_->resources, kContainers));
  auto value = ZOLVA_TRY(arguments.value("item"));
  auto item = ZOLVA_TRY(read_item(arguments, "item", *value, objects_->resources));
  ZOLVA_TRY(menu->remove(*item));
  objects_->menus->redraw(app, *menu);
  return nullptr;
}

MenuCommands::Answer MenuCommands::remove_at(App& app, const Invoke&,
                                             const CommandArguments& arguments) {
  auto menu = ZOLVA_TRY(read_node(arguments, objects_->resources, kContainers));
  auto position = ZOLVA_TRY(arguments.u32("position"));
  // A position with no item answers null, and only an actual removal redraws.
  auto removed = menu->remove_at(position);
  if (removed) objects_->menus->redraw(app, *menu);
  return tuple_or_null(removed);
}

// Listing a menu registers any child not yet in the table; an error part-way returns only that
// error.
MenuCommands::Answer MenuCommands::items(App&, const Invoke&, const CommandArguments& arguments) {
  auto menu = ZOLVA_TRY(read_node(arguments, objects_->resources, kContainers));
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (const auto& item : menu->items()) {
    auto named = tuple(item);
    if (!named) return named;
    all.push_back(std::move(*named));
  }
  return all;
}

MenuCommands::Answer MenuCommands::get(App&, const Invoke&, const CommandArguments& arguments) {
  auto menu = ZOLVA_TRY(read_node(arguments, objects_->resources, kContainers));
  auto id = ZOLVA_TRY(arguments.text("id"));
  // Looks the child up by its id, answering null when none matches.
  return tuple_or_null(menu->find(id));
}

MenuCommands::Answer MenuCommands::popup(App& app, const Invoke& invoke,
                                         const CommandArguments& arguments) {
  auto menu = ZOLVA_TRY(read_node(arguments, objects_->resources, kContainers));
  auto window = ZOLVA_TRY(named_window(app, invoke, arguments, "window"));
  std::optional<platform::Position> at;
  if (arguments.optional_value("at")) {
    // The position is read with the window's scale factor, or 1.0 when the window gives none.
    auto position = ZOLVA_TRY(read_position(arguments, "at", window->scale_factor().value_or(1.0)));
    at = position;
  }
  ZOLVA_TRY(objects_->menus->popup(app, *window, menu, at));
  return nullptr;
}

MenuCommands::Answer MenuCommands::set_as_app_menu(App& app, const Invoke&,
                                                   const CommandArguments& arguments) {
  auto menu = ZOLVA_TRY(read_node(arguments, objects_->resources, {MenuKind::menu}));
  // Answers with the node set_app_menu returns, or null.
  return tuple_or_null(objects_->menus->set_app_menu(app, menu));
}

MenuCommands::Answer MenuCommands::set_as_window_menu(App& app, const Invoke& invoke,
                                                      const CommandArguments& arguments) {
  auto menu = ZOLVA_TRY(read_node(arguments, objects_->resources, {MenuKind::menu}));
  auto window = ZOLVA_TRY(named_window(app, invoke, arguments, "window"));
  return tuple_or_null(objects_->menus->set_window_menu(app, *window, menu));
}

// A macOS program's Window and Help menus; nothing here has them.
MenuCommands::Answer MenuCommands::only_on_macos(App&, const Invoke&,
                                                 const CommandArguments& arguments) {
  // The rid and kind are still checked, so a wrong node fails here as it would on other commands.
  auto menu =
      ZOLVA_TRY(read_node(arguments, objects_->resources, {MenuKind::menu, MenuKind::submenu}));
  return nullptr;
}

// The shared path of the setters: read and check the node, apply the change, then redraw. A
// failing change returns before the redraw.
MenuCommands::Answer MenuCommands::edit(App& app, const CommandArguments& arguments,
                                        std::initializer_list<MenuKind> kinds, const Edit& apply) {
  auto node = ZOLVA_TRY(read_node(arguments, objects_->resources, kinds));
  ZOLVA_TRY(apply(*node));
  objects_->menus->redraw(app, *node);
  return nullptr;
}

MenuCommands::Answer MenuCommands::text(App&, const Invoke&, const CommandArguments& arguments) {
  auto node = ZOLVA_TRY(read_node(arguments, objects_->resources, kWithText));
  return node->text;
}

MenuCommands::Answer MenuCommands::set_text(App& app, const Invoke&,
                                            const CommandArguments& arguments) {
  return edit(app, arguments, kWithText, [&](MenuNode& node) -> base::Result<void> {
    auto text = ZOLVA_TRY(arguments.text("text"));
    node.text = std::move(text);
    return {};
  });
}

MenuCommands::Answer MenuCommands::is_enabled(App&, const Invoke&,
                                              const CommandArguments& arguments) {
  auto node = ZOLVA_TRY(read_node(arguments, objects_->resources, kWithSwitch));
  return node->enabled;
}

MenuCommands::Answer MenuCommands::set_enabled(App& app, const Invoke&,
                                               const CommandArguments& arguments) {
  return edit(app, arguments, kWithSwitch, [&](MenuNode& node) -> base::Result<void> {
    auto enabled = ZOLVA_TRY(arguments.flag("enabled"));
    node.enabled = enabled;
    return {};
  });
}

MenuCommands::Answer MenuCommands::set_accelerator(App& app, const Invoke&,
                                                   const CommandArguments& arguments) {
  // A missing accelerator clears it rather than failing.
  return edit(app, arguments, kWithAccelerator, [&](MenuNode& node) -> base::Result<void> {
    auto accelerator = ZOLVA_TRY(arguments.optional_text("accelerator"));
    node.accelerator = std::move(accelerator);
    return {};
  });
}

MenuCommands::Answer MenuCommands::is_checked(App&, const Invoke&,
                                              const CommandArguments& arguments) {
  auto node = ZOLVA_TRY(read_node(arguments, objects_->resources, {MenuKind::check}));
  return node->checked;
}

MenuCommands::Answer MenuCommands::set_checked(App& app, const Invoke&,
                                               const CommandArguments& arguments) {
  return edit(app, arguments, {MenuKind::check}, [&](MenuNode& node) -> base::Result<void> {
    auto checked = ZOLVA_TRY(arguments.flag("checked"));
    node.checked = checked;
    return {};
  });
}

MenuCommands::Answer MenuCommands::set_icon(App& app, const Invoke&,
                                            const CommandArguments& arguments) {
  // Accepts a submenu or an icon item, and reads the icon the same three ways as images.
  return edit(app, arguments, kWithIcon, [&](MenuNode& node) -> base::Result<void> {
    std::optional<base::RgbaImage> icon;  // none takes the icon away
    if (arguments.optional_value("icon")) {
      auto read = ZOLVA_TRY(read_image_argument(arguments, "icon", objects_->resources));
      icon = std::move(read);
    }
    node.icon = std::move(icon);
    return {};
  });
}

}  // namespace zolva::framework
