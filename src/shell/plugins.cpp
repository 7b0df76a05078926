#include "shell/plugins.hpp"

#include <cstdlib>
#include <string>

#include "framework/notification_plugin.hpp"
#include "shell/single_instance_plugin.hpp"
#include "shell/window_state_plugin.hpp"
#include "shell/windows.hpp"

namespace zolva::shell {

namespace {

// A plug-in whose work is not built yet; it holds its place in the order.
class ReservedPlugin final : public framework::Plugin {
 public:
  explicit ReservedPlugin(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }

 private:
  std::string name_;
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
  for (const char* name : {"opener", "updater"}) {
    plugins.push_back(std::make_unique<ReservedPlugin>(name));
  }
  return plugins;
}

}  // namespace zolva::shell
