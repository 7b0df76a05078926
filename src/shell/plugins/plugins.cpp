#include "shell/plugins/plugins.hpp"

#include <cstdlib>

#include "framework/app.hpp"
#include "shell/plugins/notification_plugin.hpp"
#include "shell/plugins/single_instance_plugin.hpp"
#include "shell/plugins/window_state_plugin.hpp"
#include "shell/update/update_settings.hpp"
#include "shell/windows.hpp"

namespace zolva::shell {

namespace {

// The opener has nothing to set up and no granted command: the shell's link handling asks
// the platform directly. It keeps its place in the order.
class OpenerPlugin final : public framework::Plugin {
 public:
  std::string_view name() const override { return "opener"; }
};

// The update plug-in checks its settings once while the application is built; the two
// update commands then make a fresh updater from them for every call.
class UpdaterPlugin final : public framework::Plugin {
 public:
  std::string_view name() const override { return "updater"; }
  // Fails the start when the settings cannot be read, e.g. an address that is not https.
  base::Result<void> setup(framework::App& app) override {
    const auto& plugins = app.config().record.plugins;
    auto settings = read_updater_settings(plugins.value("updater", nlohmann::ordered_json()));
    if (!settings) {
      return base::fail("error in the configuration of the plug-in `updater` (plugins.updater): " +
                        settings.error().text);
    }
    return {};
  }
};

}  // namespace

std::vector<std::unique_ptr<framework::Plugin>> make_plugins(
    const std::vector<std::string>& command_line) {
  std::vector<std::unique_ptr<framework::Plugin>> plugins;
  plugins.push_back(std::make_unique<SingleInstancePlugin>(&handle_second_instance, command_line,
                                                           [](int code) { std::exit(code); }));
  plugins.push_back(std::make_unique<WindowStatePlugin>(
      StateFlags::ALL, std::set<std::string, std::less<>>{std::string(kMainWindow)}));
  plugins.push_back(std::make_unique<NotificationPlugin>());
  plugins.push_back(std::make_unique<OpenerPlugin>());
  plugins.push_back(std::make_unique<UpdaterPlugin>());
  return plugins;
}

}  // namespace zolva::shell
