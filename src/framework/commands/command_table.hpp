#pragma once
// How a command group finds the handler of a command by name and answers the page with
// what the handler returns: its value, or its error text as the rejection.
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/commands/command_arguments.hpp"
#include "framework/plugin.hpp"

namespace zolva::framework {

template <class Group>
struct CommandEntry {
  std::string_view name;
  base::Result<nlohmann::ordered_json> (Group::*run)(App&, const Invoke&, const CommandArguments&);
};

// Answers `invoke` with what `run` returns: its value, or its error text as the rejection.
template <class Run>
void answer_with(const Invoke& invoke, Run&& run) {
  base::Result<nlohmann::ordered_json> answer;
  try {
    answer = run();
  } catch (const nlohmann::json::exception& error) {
    answer = base::fail(error.what());
  }
  if (answer) {
    invoke.resolve(std::move(*answer));
  } else {
    invoke.reject(std::move(answer.error().text));
  }
}

// Main thread. Every command the table names is answered exactly once.
template <class Group, std::size_t N>
CommandOutcome run_command(Group& group, const CommandEntry<Group> (&table)[N], App& app,
                           std::string_view command, const Invoke& invoke) {
  for (const auto& entry : table) {
    if (entry.name != command) continue;
    const CommandArguments arguments(entry.name, invoke.arguments());
    answer_with(invoke, [&] { return (group.*entry.run)(app, invoke, arguments); });
    return CommandOutcome::handled;
  }
  return CommandOutcome::not_found;
}

}  // namespace zolva::framework
