#include "shell/plugins.hpp"

#include <cstdlib>

#include "framework/notification_plugin.hpp"
#include "shell/single_instance_plugin.hpp"
#include "shell/updater_plugin.hpp"
#include "shell/window_state_plugin.hpp"
#include "shell/windows.hpp"

namespace zolva::shell {

namespace {

// The opener has nothing to set up and no granted command: the shell's link handling asks
// the platform directly. It keeps its place in the order.
class OpenerPlugin final : public framework::Plugin {
 public:
  std::string_view name() const override { return "opener"; }
};

}  // namespace

std::vector<std::unique_ptr<framework::Plugin>> make_plugins(
    const std::vector<std::string>& command_line) {
  std::vector<std::unique_ptr<framework::Plugin>> plugins;
  plugins.push_back(std::make_unique<SingleInstancePlugin>(&handle_second_instance, command_line,
                                                           [](int code) { std::exit(code); }));
  plugins.push_back(std::make_unique<WindowStatePlugin>(
      StateFlags::ALL, std::set<std::string, std::less<>>{std::string(kMainWindow)}));
  plugins.push_back(std::make_unique<framework::NotificationPlugin>());
  plugins.push_back(std::make_unique<OpenerPlugin>());
  plugins.push_back(std::make_unique<UpdaterPlugin>());
  return plugins;
}

}  // namespace zolva::shell
