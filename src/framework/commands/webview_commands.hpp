#pragma once
// "plugin:webview|": the web views (one per window, labelled like it), where each sits in
// its window, and the developer tools of the calling web view.
#include "framework/commands/command_arguments.hpp"
#include "framework/plugin.hpp"

namespace zolva::framework {

class WebviewCommands final : public Plugin {
 public:
  std::string_view name() const override { return "webview"; }
  CommandOutcome handle_command(App& app, std::string_view command, const Invoke& invoke) override;

 private:
  using Answer = base::Result<nlohmann::ordered_json>;
  Answer all_webviews(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer position(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer size(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer toggle_devtools(App& app, const Invoke& invoke, const CommandArguments& arguments);
};

}  // namespace zolva::framework
