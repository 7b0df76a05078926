#pragma once
#include <memory>
#include <vector>

#include "framework/plugin.hpp"

namespace zolva::shell {

// The program's plug-ins in registration order: single-instance, window-state,
// notification, opener, updater.
std::vector<std::unique_ptr<framework::Plugin>> make_plugins();

}  // namespace zolva::shell
