#pragma once
// "plugin:app|": what the program is (name, version, identifier, package kind), the
// framework's own version, and the back-button listener, which a desktop never fires but
// pages written for every platform register.
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/commands/page_listeners.hpp"
#include "framework/plugin.hpp"

namespace zolva::framework {

inline constexpr std::string_view kFrameworkVersion = "1.0.1";

// The build's installer kind ("deb", "rpm", "appimage", "msi", "nsis"), or null for a
// build that names none, such as one run from its build folder.
nlohmann::ordered_json bundle_type_json(std::string_view installer_kind);

class AppCommands final : public Plugin {
 public:
  std::string_view name() const override { return "app"; }
  void window_event(App& app, platform::Window& window, platform::WindowEvent& event) override;
  CommandOutcome handle_command(App& app, std::string_view command, const Invoke& invoke) override;

 private:
  using Answer = base::Result<nlohmann::ordered_json>;
  Answer name_of(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer version(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer identifier(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer bundle_type(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer framework_version(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer multiple_windows(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer register_listener(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer remove_listener(App& app, const Invoke& invoke, const CommandArguments& arguments);

  PageListeners back_button_;
};

}  // namespace zolva::framework
