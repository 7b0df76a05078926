#pragma once
// The framework's own page commands, one plug-in per group: app, event, window, webview,
// path, image, resources, menu and tray. Every application has them, ahead of the
// program's own plug-ins.
#include <memory>
#include <vector>

#include "framework/plugin.hpp"

namespace zolva::framework {

std::vector<std::unique_ptr<Plugin>> make_command_groups();

}  // namespace zolva::framework
