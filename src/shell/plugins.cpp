#include "shell/plugins.hpp"

#include <string>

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

std::vector<std::unique_ptr<framework::Plugin>> make_plugins() {
  std::vector<std::unique_ptr<framework::Plugin>> plugins;
  for (const char* name : {"single-instance", "window-state", "notification", "opener", "updater"}) {
    plugins.push_back(std::make_unique<ReservedPlugin>(name));
  }
  return plugins;
}

}  // namespace zolva::shell
