#pragma once
#include "base/result.hpp"
#include "framework/app.hpp"

namespace zolva::shell {

// Main thread, once, on the event loop's first event: the main window, then the tray.
base::Result<void> set_up_shell(framework::App& app);

}  // namespace zolva::shell
