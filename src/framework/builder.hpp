#pragma once
// Puts the application together: the per-run key first, then plug-ins and handlers in
// the order they are given.
#include <functional>
#include <memory>
#include <vector>

#include "framework/app.hpp"

namespace zolva::framework {

using PlatformFactory = std::function<base::Result<std::unique_ptr<platform::Platform>>()>;

class Builder {
 public:
  // Draws the per-run invoke key.
  Builder();

  Builder& plugin(std::unique_ptr<Plugin> plugin);
  Builder& command_handler(CommandHandler handler);
  Builder& setup(SetupHandler handler);
  Builder& window_event_handler(WindowEventHandler handler);

  // Main thread. Creates the platform and sets the plug-ins up in registration order;
  // fails with the first error.
  base::Result<std::unique_ptr<App>> build(std::shared_ptr<const config::ConfigBundle> bundle,
                                           const PlatformFactory& make_platform) &&;

 private:
  std::string invoke_key_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CommandHandler commands_;
  SetupHandler setup_;
  WindowEventHandler window_event_;
};

}  // namespace zolva::framework
