/*
 * Declares the plugin named "path". handle_command is its only public entry, and each private
 * member serves one command, reached through the name table in handle_command. Every member takes
 * the app, the invoke and the parsed arguments and answers JSON or an error, so all of them fit
 * one table entry type.
 */
#pragma once
// "plugin:path|": the known folders, and path handling by the rules in page_paths.hpp.
#include "framework/commands/command_arguments.hpp"
#include "framework/plugin.hpp"

namespace zolva::framework {

class PathCommands final : public Plugin {
 public:
  std::string_view name() const override { return "path"; }
  CommandOutcome handle_command(App& app, std::string_view command, const Invoke& invoke) override;

 private:
  using Answer = base::Result<nlohmann::ordered_json>;
  Answer resolve_directory(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer resolve(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer join(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer normalize(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer dirname(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer extname(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer basename(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer is_absolute(App& app, const Invoke& invoke, const CommandArguments& arguments);
};

}  // namespace zolva::framework
