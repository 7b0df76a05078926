#pragma once
// "plugin:tray|": tray icons that pages put in the notification area, with their icon,
// tooltip, title, menu and visibility. The shell's own icon is found by its id like any
// other, but stays the shell's: pages can neither change nor remove it.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "framework/commands/command_arguments.hpp"
#include "framework/commands/page_objects.hpp"
#include "framework/plugin.hpp"

namespace zolva::framework {

class TrayCommands final : public Plugin {
 public:
  explicit TrayCommands(std::shared_ptr<PageObjects> objects) : objects_(std::move(objects)) {}
  std::string_view name() const override { return "tray"; }
  CommandOutcome handle_command(App& app, std::string_view command, const Invoke& invoke) override;

 private:
  class Handle;
  using Answer = base::Result<nlohmann::ordered_json>;
  Answer make(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer get_by_id(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer remove_by_id(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer set_icon(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer set_icon_with_as_template(App& app, const Invoke& invoke,
                                   const CommandArguments& arguments);
  Answer set_menu(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer set_tooltip(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer set_title(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer set_visible(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer set_show_menu_on_left_click(App& app, const Invoke& invoke,
                                     const CommandArguments& arguments);
  Answer only_on_macos(App& app, const Invoke& invoke, const CommandArguments& arguments);

  struct OwnItem {
    std::string id;
    platform::TrayItem* item;
  };
  using Change = std::function<base::Result<void>(const OwnItem&)>;
  // The page's own tray icon under "rid", which it may change.
  base::Result<OwnItem> own_item(App& app, const CommandArguments& arguments);
  // Applies `apply` to the page's own tray icon under "rid"; answers null.
  Answer change(App& app, const CommandArguments& arguments, const Change& apply);
  // The icon a page names under `key`; none gives the program's icon.
  base::Result<platform::Image> read_icon(App& app, const CommandArguments& arguments,
                                          std::string_view key);
  Answer handle_for(App& app, const std::string& id);
  void remove_page_item(App& app, const std::string& id);

  std::shared_ptr<PageObjects> objects_;
  std::set<std::string, std::less<>> page_items_;
  // The number each icon is known by while a page holds it.
  std::map<std::string, ResourceId, std::less<>> handles_;
  std::uint64_t made_ = 0;
};

}  // namespace zolva::framework
