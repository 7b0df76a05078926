/*
 * Serves the webview commands with each window listed as one webview: get_all_webviews gives the
 * window label as both the webview's label and its window's label. The other three commands find
 * their window through named_window from the invoke and arguments. They then ask it for the
 * webview's bounds or to toggle the developer tools, failing with the error from either step.
 */
#include "framework/commands/webview_commands.hpp"

#include "framework/app.hpp"
#include "framework/commands/command_table.hpp"
#include "framework/commands/window_commands.hpp"
#include "framework/commands/window_geometry.hpp"

namespace zolva::framework {

CommandOutcome WebviewCommands::handle_command(App& app, std::string_view command,
                                               const Invoke& invoke) {
  static constexpr CommandEntry<WebviewCommands> kCommands[] = {
      {"get_all_webviews", &WebviewCommands::all_webviews},
      {"webview_position", &WebviewCommands::position},
      {"webview_size", &WebviewCommands::size},
      {"internal_toggle_devtools", &WebviewCommands::toggle_devtools},
  };
  return run_command(*this, kCommands, app, command, invoke);
}

WebviewCommands::Answer WebviewCommands::all_webviews(App& app, const Invoke&,
                                                      const CommandArguments&) {
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  // The order follows app.windows(); with no windows the answer is an empty array.
  for (const auto& window : app.windows()) {
    all.push_back({{"label", window->label()}, {"windowLabel", window->label()}});
  }
  return all;
}

WebviewCommands::Answer WebviewCommands::position(App& app, const Invoke& invoke,
                                                  const CommandArguments& arguments) {
  auto window = ZOLVA_TRY(named_window(app, invoke, arguments));
  // position and size each read the bounds afresh and report one half of them.
  auto bounds = ZOLVA_TRY(window->webview_bounds());
  return position_json(bounds.position);
}

WebviewCommands::Answer WebviewCommands::size(App& app, const Invoke& invoke,
                                              const CommandArguments& arguments) {
  auto window = ZOLVA_TRY(named_window(app, invoke, arguments));
  auto bounds = ZOLVA_TRY(window->webview_bounds());
  return size_json(bounds.size);
}

WebviewCommands::Answer WebviewCommands::toggle_devtools(App& app, const Invoke& invoke,
                                                         const CommandArguments& arguments) {
  auto window = ZOLVA_TRY(named_window(app, invoke, arguments));
  // Answers null once the toggle succeeds.
  ZOLVA_TRY(window->toggle_devtools());
  return nullptr;
}

}  // namespace zolva::framework
