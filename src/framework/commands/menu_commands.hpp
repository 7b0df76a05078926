#pragma once
// "plugin:menu|": menus, submenus and items that pages build, change and show as a
// window's menu bar, as the program's menu, or as a pop-up; a click on an item reaches the
// channel the page gave when it made the item.
#include <functional>
#include <initializer_list>
#include <memory>

#include "framework/commands/command_arguments.hpp"
#include "framework/commands/page_objects.hpp"
#include "framework/plugin.hpp"

namespace zolva::framework {

class MenuCommands final : public Plugin {
 public:
  explicit MenuCommands(std::shared_ptr<PageObjects> objects) : objects_(std::move(objects)) {}
  std::string_view name() const override { return "menu"; }
  void window_created(App& app, const std::shared_ptr<platform::Window>& window) override;
  void window_event(App& app, platform::Window& window, platform::WindowEvent& event) override;
  CommandOutcome handle_command(App& app, std::string_view command, const Invoke& invoke) override;

 private:
  using Answer = base::Result<nlohmann::ordered_json>;
  Answer make(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer make_default(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer append(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer prepend(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer insert(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer remove(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer remove_at(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer items(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer get(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer popup(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer set_as_app_menu(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer set_as_window_menu(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer only_on_macos(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer text(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer set_text(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer is_enabled(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer set_enabled(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer set_accelerator(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer is_checked(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer set_checked(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer set_icon(App& app, const Invoke& invoke, const CommandArguments& arguments);

  // Puts the items named under "items" into the menu at `position` (none: at the end).
  Answer put(App& app, const CommandArguments& arguments, std::optional<std::size_t> position);
  using Edit = std::function<base::Result<void>(MenuNode&)>;
  // Applies `apply` to the node under "rid" (one of `kinds`), then draws it again where it
  // shows; answers null.
  Answer edit(App& app, const CommandArguments& arguments, std::initializer_list<MenuKind> kinds,
              const Edit& apply);
  // [rid, id, kind] of `node`, giving it a new number if a page closed its old one.
  Answer tuple(const std::shared_ptr<MenuNode>& node);
  Answer tuple_or_null(const std::shared_ptr<MenuNode>& node);

  std::shared_ptr<PageObjects> objects_;
};

}  // namespace zolva::framework
