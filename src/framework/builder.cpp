/*
 * Collects plug-ins and handlers, then build moves all of them into a new App. build is qualified
 * for rvalues, so it is called once, on a temporary or on a builder that has been moved.
 */
#include "framework/builder.hpp"

#include "bridge/invoke_key.hpp"

namespace zolva::framework {

// The key is drawn when the builder is made, before any plug-in is added.
Builder::Builder() : invoke_key_(bridge::make_invoke_key()) {}

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::command_handler(CommandHandler handler) {
  commands_ = std::move(handler);
  return *this;
}

Builder& Builder::setup(SetupHandler handler) {
  setup_ = std::move(handler);
  return *this;
}

Builder& Builder::window_event_handler(WindowEventHandler handler) {
  window_event_ = std::move(handler);
  return *this;
}

base::Result<std::unique_ptr<App>> Builder::build(
    std::shared_ptr<const config::ConfigBundle> bundle, const PlatformFactory& make_platform) && {
  // The platform is made first, so its failure returns before any App exists.
  auto platform = ZOLVA_TRY(make_platform());
  auto app = std::make_unique<App>(std::move(bundle), std::move(platform), std::move(invoke_key_),
                                   std::move(plugins_), std::move(commands_), std::move(setup_),
                                   std::move(window_event_));
  // If set-up fails, the new App is destroyed and the error is returned.
  ZOLVA_TRY(app->set_up_plugins());
  return app;
}

}  // namespace zolva::framework
