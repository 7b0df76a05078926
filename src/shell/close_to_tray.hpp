#pragma once
// Closing the main window only hides it; the first time, a notice says the program
// keeps running.
#include "framework/app.hpp"
#include "platform/window.hpp"

namespace zolva::shell {

// Main thread: every event of every window; acts on a close request of "main" only.
void handle_window_event(framework::App& app, platform::Window& window,
                         platform::WindowEvent& event);

}  // namespace zolva::shell
