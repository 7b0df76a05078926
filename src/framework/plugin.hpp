#pragma once
// A plug-in of the application: hooks the framework calls in registration order.
#include <memory>
#include <string_view>

#include "base/result.hpp"
#include "framework/invoke.hpp"
#include "platform/platform.hpp"

namespace zolva::framework {

class App;

enum class CommandOutcome { handled, not_found };

class Plugin {
 public:
  virtual ~Plugin() = default;

  virtual std::string_view name() const = 0;

  // Main thread, while the application is built and before any window exists.
  // A failure stops the start-up.
  virtual base::Result<void> setup(App&) { return {}; }

  // Main thread: a window and its web view now exist.
  virtual void window_created(App&, const std::shared_ptr<platform::Window>&) {}

  // Main thread: every window event, before the application's own handler sees it.
  virtual void window_event(App&, platform::Window&, platform::WindowEvent&) {}

  // Main thread: the program ends in order.
  virtual void exit(App&) {}

  // Main thread: a granted "plugin:<name>|<command>" call; `command` is the part after "|".
  // A handled call is answered by the plug-in, now or later, from any thread.
  virtual CommandOutcome handle_command(App&, std::string_view /*command*/, const Invoke&) {
    return CommandOutcome::not_found;
  }
};

}  // namespace zolva::framework
