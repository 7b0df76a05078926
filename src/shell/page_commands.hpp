#pragma once
// The program's own page commands: `badge`, `update_info` and `update_install`.
#include <string>
#include <vector>

#include "framework/app.hpp"
#include "framework/invoke.hpp"

namespace zolva::shell {

// Main thread: every granted command that is not a plug-in's. `badge` runs here; the two
// update commands move to the task runtime, each on a thread of its own, and answer from
// there. An installer that cannot start brings the windows and the tray item back before
// the page hears why. Answers whether the command was taken; names are compared byte for
// byte.
bool handle_page_command(framework::App& app, const framework::Invoke& invoke,
                         const std::vector<std::string>& command_line);

}  // namespace zolva::shell
