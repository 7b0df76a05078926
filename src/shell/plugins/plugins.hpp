#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/plugin.hpp"

namespace zolva::shell {

// The program's plug-ins in registration order: single-instance, window-state,
// notification, opener, updater. `command_line` is this process's, program path first.
std::vector<std::unique_ptr<framework::Plugin>> make_plugins(
    const std::vector<std::string>& command_line);

}  // namespace zolva::shell
