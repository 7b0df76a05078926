/*
 * Serves the single "close" command: it reads the number a page holds for a native object, closes
 * it in the resource table shared through PageObjects and answers null.
 */
#include "framework/commands/resource_commands.hpp"

#include "framework/commands/command_table.hpp"

namespace zolva::framework {

CommandOutcome ResourceCommands::handle_command(App& app, std::string_view command,
                                                const Invoke& invoke) {
  static constexpr CommandEntry<ResourceCommands> kCommands[] = {
      {"close", &ResourceCommands::close},
  };
  return run_command(*this, kCommands, app, command, invoke);
}

base::Result<nlohmann::ordered_json> ResourceCommands::close(App&, const Invoke&,
                                                             const CommandArguments& arguments) {
  auto rid = ZOLVA_TRY(arguments.u32("rid"));
  // Any error from the table's close becomes the answer.
  ZOLVA_TRY(objects_->resources.close(rid));
  return nullptr;
}

}  // namespace zolva::framework
