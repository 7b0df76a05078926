#pragma once
// "plugin:window|": what pages may read about windows, monitors and the cursor, and the
// maximize toggle that a double click on a drag region sends. A query answers for the
// calling window unless it names another by `label`.
#include "framework/commands/command_arguments.hpp"
#include "framework/plugin.hpp"

namespace zolva::framework {

class WindowCommands final : public Plugin {
 public:
  std::string_view name() const override { return "window"; }
  CommandOutcome handle_command(App& app, std::string_view command, const Invoke& invoke) override;
};

// The window a command names by its label under `key`, or the calling window.
base::Result<std::shared_ptr<platform::Window>> named_window(App& app, const Invoke& invoke,
                                                             const CommandArguments& arguments,
                                                             std::string_view key = "label");

}  // namespace zolva::framework
