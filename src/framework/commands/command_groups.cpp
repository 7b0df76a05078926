/*
 * Builds the framework's command groups in a fixed order, the order they are pushed, with app
 * first and tray last. One PageObjects is made per call and given to the image, resources, menu
 * and tray groups, so those four share a single instance while the other five get none.
 */
#include "framework/commands/command_groups.hpp"

#include "framework/commands/app_commands.hpp"
#include "framework/commands/event_commands.hpp"
#include "framework/commands/image_commands.hpp"
#include "framework/commands/menu_commands.hpp"
#include "framework/commands/path_commands.hpp"
#include "framework/commands/resource_commands.hpp"
#include "framework/commands/tray_commands.hpp"
#include "framework/commands/webview_commands.hpp"
#include "framework/commands/window_commands.hpp"

namespace zolva::framework {

std::vector<std::unique_ptr<Plugin>> make_command_groups() {
  // Held by shared_ptr because four groups keep it; it lives as long as the last of them.
  auto objects = std::make_shared<PageObjects>();
  std::vector<std::unique_ptr<Plugin>> groups;
  groups.push_back(std::make_unique<AppCommands>());
  groups.push_back(std::make_unique<EventCommands>());
  groups.push_back(std::make_unique<WindowCommands>());
  groups.push_back(std::make_unique<WebviewCommands>());
  groups.push_back(std::make_unique<PathCommands>());
  groups.push_back(std::make_unique<ImageCommands>(objects));
  groups.push_back(std::make_unique<ResourceCommands>(objects));
  groups.push_back(std::make_unique<MenuCommands>(objects));
  groups.push_back(std::make_unique<TrayCommands>(objects));
  return groups;
}

}  // namespace zolva::framework
