/*
 * Lets pages create, find, change and remove tray icons. make builds a platform item from the
 * page's options, registers it with the app under its id, records the id in page_items_ and gives
 * the page a Handle in the shared resource table; handles_ keeps that Handle's number so later
 * lookups reuse it. Every setter goes through change and own_item, which turn "rid" back into the
 * app's item and refuse icons missing from page_items_. Removal, whether by remove_by_id or by
 * closing the Handle, ends in remove_page_item, which drops the menu state, the app's item and the
 * handle together.
 */
#include "framework/commands/tray_commands.hpp"

#include <functional>

#include "framework/app.hpp"
#include "framework/commands/command_table.hpp"
#include "framework/commands/image_commands.hpp"
#include "framework/commands/menu_model.hpp"
#include "framework/commands/window_geometry.hpp"

namespace zolva::framework {

// A page's hold on a tray icon, by the icon's id. Closing the hold on an icon the page made
// removes the icon.
class TrayCommands::Handle final : public Resource {
 public:
  static constexpr const char* kWhat = "a tray icon";
  Handle(std::string tray_id, std::function<void()> on_close)
      : id(std::move(tray_id)), on_close_(std::move(on_close)) {}
  // Runs the callback given at creation. handle_for passes remove_page_item for this id, so
  // closing the page's number removes a page-made icon.
  void close() override {
    if (on_close_) on_close_();
  }
  // own_item looks the icon up in the app by this id on every use, so an icon removed in the
  // meantime is reported as gone.
  const std::string id;

 private:
  std::function<void()> on_close_;
};

namespace {

using Answer = base::Result<nlohmann::ordered_json>;

std::string_view button_name(platform::MouseButton button) {
  switch (button) {
    case platform::MouseButton::left:
      return "Left";
    case platform::MouseButton::right:
      return "Right";
    case platform::MouseButton::middle:
      return "Middle";
  }
  // Reached only for a value outside the three enumerators.
  return "Left";
}

// The rect is the click position with a default-constructed size; buttonState is "Down" only for a
// pressed button.
nlohmann::json click_json(const std::string& id, const platform::TrayClick& click) {
  return {{"type", "Click"},
          {"id", id},
          {"position", position_json(click.position)},
          {"rect", {{"position", position_json(click.position)}, {"size", size_json({})}}},
          {"button", button_name(click.button)},
          {"buttonState", click.state == platform::ButtonState::pressed ? "Down" : "Up"}};
}

base::Result<std::string> optional_text_or_empty(const CommandArguments& arguments,
                                                 std::string_view key) {
  auto text = ZOLVA_TRY(arguments.optional_text(key));
  return text.value_or("");
}

// Reads the menu a page names under `key` ([rid, kind] of a Menu or Submenu), or none.
base::Result<std::shared_ptr<MenuNode>> read_tray_menu(const CommandArguments& arguments,
                                                       std::string_view key,
                                                       const ResourceTable& resources) {
  const auto* given = arguments.optional_value(key);
  if (given == nullptr) return nullptr;
  // Only the first element is read, as a whole number no larger than the largest ResourceId; the
  // second element is not read. A non-array value, an empty array or a bad first element fails as
  // a mismatch.
  const auto rid = given->is_array() && !given->empty()
                       ? whole_number(given->front(), std::numeric_limits<ResourceId>::max())
                       : std::nullopt;
  if (!rid) return std::unexpected(arguments.mismatch(key, *given, "a menu as [rid, kind]"));
  auto menu = resources.get<MenuNode>(static_cast<ResourceId>(*rid));
  // A number that names no MenuNode gives the table's error; a MenuNode that is not a container is
  // refused next.
  if (!menu) return menu;
  if (!(*menu)->is_container()) {
    return std::unexpected(arguments.invalid(key, "a tray icon's menu must be a Menu or Submenu"));
  }
  return menu;
}

}  // namespace

CommandOutcome TrayCommands::handle_command(App& app, std::string_view command,
                                            const Invoke& invoke) {
  // The two macOS-only names still need an icon the page owns under "rid", but they change
  // nothing.
  static constexpr CommandEntry<TrayCommands> kCommands[] = {
      {"new", &TrayCommands::make},
      {"get_by_id", &TrayCommands::get_by_id},
      {"remove_by_id", &TrayCommands::remove_by_id},
      {"set_icon", &TrayCommands::set_icon},
      {"set_icon_with_as_template", &TrayCommands::set_icon_with_as_template},
      {"set_menu", &TrayCommands::set_menu},
      {"set_tooltip", &TrayCommands::set_tooltip},
      {"set_title", &TrayCommands::set_title},
      {"set_visible", &TrayCommands::set_visible},
      {"set_show_menu_on_left_click", &TrayCommands::set_show_menu_on_left_click},
      {"set_temp_dir_path", &TrayCommands::only_on_macos},
      {"set_icon_as_template", &TrayCommands::only_on_macos},
  };
  return run_command(*this, kCommands, app, command, invoke);
}

base::Result<platform::Image> TrayCommands::read_icon(App& app, const CommandArguments& arguments,
                                                      std::string_view key) {
  // The presence of the key decides the path: a present key that holds no readable image fails
  // rather than falling back to the program icon.
  if (arguments.optional_value(key)) {
    return read_image_argument(arguments, key, objects_->resources);
  }
  if (!app.config().program_icon) return base::fail("the program has no icon to show");
  return *app.config().program_icon;
}

TrayCommands::Answer TrayCommands::make(App& app, const Invoke& invoke,
                                        const CommandArguments& arguments) {
  const auto* options_value = arguments.optional_value("options");
  // Absent options read as an empty object, which gives every default. The options get their own
  // CommandArguments so the same readers apply to them.
  const nlohmann::json options_json = options_value ? *options_value : nlohmann::json::object();
  if (!options_json.is_object()) {
    return std::unexpected(arguments.mismatch("options", options_json, "tray icon options"));
  }
  const CommandArguments options(arguments.command(), options_json);
  auto id = ZOLVA_TRY(options.optional_text("id"));
  // value_or's argument is evaluated on every call, so made_ advances even when the page gives an
  // id. After one named and one unnamed icon, the unnamed one is "tray-2". An id the app already
  // has, including the shell's, is refused.
  const std::string tray_id = id.value_or("tray-" + std::to_string(++made_));
  if (app.tray_item(tray_id) != nullptr) {
    return base::fail("a tray icon with the id `" + tray_id + "` exists");
  }
  // Every option and the handler are read before anything is created, so a bad one leaves no tray
  // item behind.
  auto icon = ZOLVA_TRY(read_icon(app, options, "icon"));
  auto tooltip = ZOLVA_TRY(optional_text_or_empty(options, "tooltip"));
  auto title = ZOLVA_TRY(optional_text_or_empty(options, "title"));
  auto menu = ZOLVA_TRY(read_tray_menu(options, "menu", objects_->resources));
  bool menu_on_left_click = true;
  if (options.optional_value("showMenuOnLeftClick")) {
    auto on_left = ZOLVA_TRY(options.flag("showMenuOnLeftClick"));
    menu_on_left_click = on_left;
  }
  std::shared_ptr<PageChannel> events;
  // "handler" is a top-level argument, not an option. Without it clicks are not sent; with it they
  // go to the invoking window.
  if (arguments.optional_value("handler")) {
    auto channel = ZOLVA_TRY(arguments.channel("handler"));
    events = std::make_shared<PageChannel>(app, invoke.window_label(), channel);
  }

  // .menu stays empty here; a page's menu is attached through MenuSurfaces only after the app
  // holds the item.
  platform::TrayOptions tray{.id = tray_id,
                             .icon = std::move(icon),
                             .tooltip = std::move(tooltip),
                             .title = std::move(title),
                             .menu = {},
                             .menu_on_left_click = menu_on_left_click,
                             .on_click = {},
                             .on_menu = objects_->menus->tray_chooser(app, tray_id)};
  if (events) {
    tray.on_click = [events, tray_id](const platform::TrayClick& click) {
      events->send(click_json(tray_id, click));
    };
  }
  auto item = ZOLVA_TRY(app.platform().create_tray_item(std::move(tray)));
  // page_items_ is updated only after the app accepts the item, so a failure here records nothing.
  ZOLVA_TRY(app.add_tray_item(tray_id, std::move(item)));
  page_items_.insert(tray_id);
  // An error from setting the first menu is discarded, and make still answers with the handle.
  if (menu) (void)objects_->menus->set_tray_menu(app, tray_id, menu);
  auto rid = handle_for(app, tray_id);
  if (!rid) return rid;
  // The answer is [rid, id], for example [4, "tray-1"].
  return nlohmann::ordered_json::array({*rid, tray_id});
}

TrayCommands::Answer TrayCommands::handle_for(App& app, const std::string& id) {
  auto known = handles_.find(id);
  // The recorded number is reused only while the table still holds it; once it is closed, a new
  // Handle and number replace it in handles_.
  if (known != handles_.end() && objects_->resources.contains(known->second)) {
    return known->second;
  }
  // The callback captures this and app. For an icon not in page_items_, such as the shell's icon
  // reached through get_by_id, remove_page_item returns at once, so closing that handle only lets
  // go of the number.
  auto on_close = [this, &app, id] { remove_page_item(app, id); };
  auto rid = ZOLVA_TRY(objects_->resources.add(std::make_shared<Handle>(id, std::move(on_close))));
  handles_[id] = rid;
  return rid;
}

void TrayCommands::remove_page_item(App& app, const std::string& id) {
  if (page_items_.erase(id) == 0) return;  // the shell's, or gone already
  objects_->menus->tray_gone(id);
  app.remove_tray_item(id);
  // The entry leaves handles_ before its number is closed. If that close runs the Handle's
  // callback, the re-entered call finds the id already gone from page_items_ and returns at once.
  if (auto handle = handles_.find(id); handle != handles_.end()) {
    const ResourceId rid = handle->second;
    handles_.erase(handle);
    if (objects_->resources.contains(rid)) (void)objects_->resources.close(rid);
  }
}

TrayCommands::Answer TrayCommands::get_by_id(App& app, const Invoke&,
                                             const CommandArguments& arguments) {
  auto id = ZOLVA_TRY(arguments.text("id"));
  // An unknown id answers null; a known one, whether page or shell, gets a handle number.
  if (app.tray_item(id) == nullptr) return nullptr;
  return handle_for(app, id);
}

TrayCommands::Answer TrayCommands::remove_by_id(App& app, const Invoke&,
                                                const CommandArguments& arguments) {
  auto id = ZOLVA_TRY(arguments.text("id"));
  // An id the app does not know still goes to remove_page_item, which finds nothing to do, and the
  // answer is null.
  if (app.tray_item(id) != nullptr && !page_items_.contains(id)) {
    return base::fail("the tray icon `" + id + "` belongs to the program; pages cannot remove it");
  }
  remove_page_item(app, id);
  return nullptr;
}

base::Result<TrayCommands::OwnItem> TrayCommands::own_item(App& app,
                                                           const CommandArguments& arguments) {
  // Fails, in this order, when "rid" is not a tray Handle in the table, when the app no longer has
  // the icon, or when a page did not make it.
  auto rid = ZOLVA_TRY(arguments.u32("rid"));
  auto handle = ZOLVA_TRY(objects_->resources.get<Handle>(rid));
  const std::string& id = handle->id;
  platform::TrayItem* item = app.tray_item(id);
  if (item == nullptr) return base::fail("the tray icon `" + id + "` is gone");
  if (!page_items_.contains(id)) {
    return base::fail("the tray icon `" + id + "` belongs to the program; pages cannot change it");
  }
  return OwnItem{id, item};
}

TrayCommands::Answer TrayCommands::change(App& app, const CommandArguments& arguments,
                                          const Change& apply) {
  auto own = ZOLVA_TRY(own_item(app, arguments));
  // An error from apply becomes the answer.
  ZOLVA_TRY(apply(own));
  return nullptr;
}

TrayCommands::Answer TrayCommands::set_icon(App& app, const Invoke&,
                                            const CommandArguments& arguments) {
  return change(app, arguments, [&](const OwnItem& own) -> base::Result<void> {
    // No icon leaves the item without one.
    auto icon = ZOLVA_TRY(arguments.optional_value("icon")
                              ? read_image_argument(arguments, "icon", objects_->resources)
                              : base::Result<platform::Image>(platform::Image{}));
    return own.item->set_icon(icon);
  });
}

TrayCommands::Answer TrayCommands::set_icon_with_as_template(App& app, const Invoke& invoke,
                                                             const CommandArguments& arguments) {
  // Only the type of "asTemplate" is checked; its value is not used, and the icon is then set as
  // set_icon does.
  if (const auto* as_template = arguments.optional_value("asTemplate");
      as_template && !as_template->is_boolean()) {
    return std::unexpected(arguments.mismatch("asTemplate", *as_template, "a boolean"));
  }
  return set_icon(app, invoke, arguments);
}

TrayCommands::Answer TrayCommands::set_menu(App& app, const Invoke&,
                                            const CommandArguments& arguments) {
  return change(app, arguments, [&](const OwnItem& own) -> base::Result<void> {
    // An absent "menu" reads as a null pointer, which is handed to MenuSurfaces as it is.
    auto menu = ZOLVA_TRY(read_tray_menu(arguments, "menu", objects_->resources));
    return objects_->menus->set_tray_menu(app, own.id, menu);
  });
}

TrayCommands::Answer TrayCommands::set_tooltip(App& app, const Invoke&,
                                               const CommandArguments& arguments) {
  return change(app, arguments, [&](const OwnItem& own) -> base::Result<void> {
    auto tooltip = ZOLVA_TRY(optional_text_or_empty(arguments, "tooltip"));
    return own.item->set_tooltip(tooltip);
  });
}

TrayCommands::Answer TrayCommands::set_title(App& app, const Invoke&,
                                             const CommandArguments& arguments) {
  return change(app, arguments, [&](const OwnItem& own) -> base::Result<void> {
    auto title = ZOLVA_TRY(optional_text_or_empty(arguments, "title"));
    return own.item->set_title(title);
  });
}

TrayCommands::Answer TrayCommands::set_visible(App& app, const Invoke&,
                                               const CommandArguments& arguments) {
  return change(app, arguments, [&](const OwnItem& own) -> base::Result<void> {
    auto visible = ZOLVA_TRY(arguments.flag("visible"));
    return own.item->set_visible(visible);
  });
}

TrayCommands::Answer TrayCommands::set_show_menu_on_left_click(App& app, const Invoke&,
                                                               const CommandArguments& arguments) {
  return change(app, arguments, [&](const OwnItem& own) -> base::Result<void> {
    auto on_left = ZOLVA_TRY(arguments.flag("onLeft"));
    return own.item->set_menu_on_left_click(on_left);
  });
}

// Template icons and the icon's temporary folder are macOS matters.
TrayCommands::Answer TrayCommands::only_on_macos(App& app, const Invoke&,
                                                 const CommandArguments& arguments) {
  // The call still fails for a bad rid, a removed icon or the shell's icon, and otherwise answers
  // null.
  return change(app, arguments, [](const OwnItem&) -> base::Result<void> { return {}; });
}

}  // namespace zolva::framework
