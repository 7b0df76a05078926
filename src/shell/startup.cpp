#include "shell/startup.hpp"

#include "shell/close_to_tray.hpp"
#include "shell/config_thread.hpp"
#include "shell/page_commands.hpp"
#include "shell/plugins/plugins.hpp"
#include "shell/set_up.hpp"

namespace zolva::shell {

namespace {

void report(std::ostream& errors, const ConfigThreadFailure& failure) {
  if (failure.kind == ConfigThreadFailure::Kind::not_started) {
    errors << "unable to create thread with 8MiB stack: " << failure.text << '\n';
    return;
  }
  errors << "thread 'config bundle creation' failed: " << failure.text << '\n'
         << "the generated configuration failed during its creation\n";
}

}  // namespace

void register_shell(framework::Builder& builder, const std::vector<std::string>& command_line) {
  for (auto& plugin : make_plugins(command_line)) builder.plugin(std::move(plugin));
  builder
      .command_handler([command_line](framework::App& app, const framework::Invoke& invoke) {
        return handle_page_command(app, invoke, command_line);
      })
      .setup(&set_up_shell)
      .window_event_handler(&handle_window_event);
}

int run_program(const StartupServices& services, std::ostream& errors) {
  framework::Builder builder;
  register_shell(builder, services.command_line);

  auto bundle = build_on_config_thread(services.build_bundle);
  if (!bundle) {
    report(errors, bundle.error());
    return framework::kStartFailedExitCode;
  }
  auto app = std::move(builder).build(
      std::make_shared<const config::ConfigBundle>(std::move(*bundle)), services.make_platform);
  if (!app) {
    errors << "Zolva nuk u hap: " << app.error().text << '\n';
    return framework::kStartFailedExitCode;
  }
  const int exit_code = (*app)->run();
  if (exit_code == 0) {
    // After the orderly end, a pop-up window may still be under way on its worker thread,
    // which uses the application: it stays until the process has ended. (The update tasks
    // have been stopped and waited for when the loop ended.)
    (void)app->release();
  }
  return exit_code;
}

}  // namespace zolva::shell
