#pragma once
// From the start of the process to the running event loop, and every way it ends.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "config/config_bundle.hpp"
#include "framework/builder.hpp"

namespace zolva::shell {

// What start-up needs from outside the portable core.
struct StartupServices {
  std::function<base::Result<config::ConfigBundle>()> build_bundle;
  framework::PlatformFactory make_platform;
  std::vector<std::string> command_line;  // program path first
};

// Registers the shell with the application builder, in the start-up order: the plug-ins,
// then the command handler, the set-up step and the window-event handler.
void register_shell(framework::Builder& builder, const std::vector<std::string>& command_line);

// Main thread. Returns the process's exit code; start-up failures are reported on `errors`.
int run_program(const StartupServices& services, std::ostream& errors);

}  // namespace zolva::shell
