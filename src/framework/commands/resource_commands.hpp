#pragma once
// "plugin:resources|": a page lets go of a native object it holds by number.
#include <memory>

#include "framework/commands/command_arguments.hpp"
#include "framework/commands/page_objects.hpp"
#include "framework/plugin.hpp"

namespace zolva::framework {

class ResourceCommands final : public Plugin {
 public:
  explicit ResourceCommands(std::shared_ptr<PageObjects> objects) : objects_(std::move(objects)) {}
  std::string_view name() const override { return "resources"; }
  CommandOutcome handle_command(App& app, std::string_view command, const Invoke& invoke) override;

 private:
  base::Result<nlohmann::ordered_json> close(App& app, const Invoke& invoke,
                                             const CommandArguments& arguments);

  std::shared_ptr<PageObjects> objects_;
};

}  // namespace zolva::framework
