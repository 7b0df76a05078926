#include "framework/command_groups.hpp"

#include "framework/app_commands.hpp"
#include "framework/event_commands.hpp"
#include "framework/image_commands.hpp"
#include "framework/menu_commands.hpp"
#include "framework/path_commands.hpp"
#include "framework/resource_commands.hpp"
#include "framework/tray_commands.hpp"
#include "framework/webview_commands.hpp"
#include "framework/window_commands.hpp"

namespace zolva::framework {

// Creates the framework's nine command groups in a fixed order, which App keeps ahead of the
// program's plug-ins. The image, resource, menu and tray groups share one PageObjects instance,
// made afresh on each call; the other five groups get none.
std::vector<std::unique_ptr<Plugin>> make_command_groups() {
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
