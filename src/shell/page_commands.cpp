#include "shell/page_commands.hpp"

#include "framework/task_runtime.hpp"
#include "shell/badge.hpp"
#include "shell/update_commands.hpp"

namespace zolva::shell {

namespace {

UpdaterContext updater_context(framework::App& app, const std::vector<std::string>& command_line) {
  const auto& package = app.config().package;
  UpdaterContext context{package.name,
                         package.version,
                         app.platform().os_name(),
                         app.platform().arch(),
                         built_installer_kind(),
                         command_line,
                         {},
                         {}};
  context.hooks.pre_exit = [&app] { app.pre_exit_cleanup(); };
  context.hooks.start_installer = [&app](const std::string& program,
                                         const std::string& parameters) {
    return app.platform().start_installer(program, parameters);
  };
  return context;
}

void run_badge(framework::App& app, const framework::Invoke& invoke) {
  auto count = read_badge_count(invoke.arguments());
  if (!count) {
    invoke.reject(count.error().text);
    return;
  }
  apply_badge(app, *count);
  invoke.resolve(nullptr);
}

}  // namespace

bool handle_page_command(framework::App& app, const framework::Invoke& invoke,
                         const std::vector<std::string>& command_line) {
  const std::string& name = invoke.command();
  if (name == "badge") {
    run_badge(app, invoke);
    return true;
  }
  if (name != "update_info" && name != "update_install") return false;
  const auto& settings = app.config().record.plugins.at("updater");
  framework::spawn_task([&app, invoke, settings, context = updater_context(app, command_line)] {
    try {
      if (invoke.command() == "update_info") {
        invoke.resolve(update_info(settings, context));
      } else if (auto failure = update_install(settings, context)) {
        invoke.reject(std::move(*failure));
      }
    } catch (const std::exception& fault) {
      // A worker must not take the program down; the page still gets its one answer.
      invoke.reject(fault.what());
    }
  });
  return true;
}

}  // namespace zolva::shell
