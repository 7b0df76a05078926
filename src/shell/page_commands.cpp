#include "shell/page_commands.hpp"

#include "shell/badge.hpp"
#include "shell/tray.hpp"
#include "shell/update/update_commands.hpp"
#include "shell/windows.hpp"

namespace zolva::shell {

namespace {

// Main thread: undoes the pre-exit clean-up once an installer could not start. The pop-up
// windows come back too: nothing else would ever show them again.
void bring_back(framework::App& app) {
  for (const auto& window : app.windows()) {
    if (window->label() != kMainWindow) (void)window->show();
  }
  show_main_window(app);
  if (app.tray_item(kTrayId) == nullptr) (void)set_up_tray(app);
}

UpdaterContext updater_context(framework::App& app, const std::vector<std::string>& command_line) {
  const auto& package = app.config().package;
  UpdaterContext context{.app_name = package.name,
                         .current_version = package.version,
                         .os_name = app.platform().os_name(),
                         .arch = app.platform().arch(),
                         .installer_kind = built_installer_kind(),
                         .process_args = command_line,
                         .hooks = {}};
  context.hooks.start_installer = [&app](const std::string& program,
                                         const std::string& parameters) {
    return app.platform().start_installer(program, parameters);
  };
  context.hooks.restore = [&app] { app.platform().post_to_main([&app] { bring_back(app); }); };
  return context;
}

// Worker thread: one update command, answered once.
void run_update_command(const framework::Invoke& invoke, const nlohmann::ordered_json& settings,
                        const UpdaterContext& context) {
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
  auto context = updater_context(app, command_line);
  auto spawned = app.tasks().spawn([&app, invoke, settings, context](std::stop_token stop) mutable {
    context.stop = stop;
    context.hooks.pre_exit = [&app, stop] { return app.pre_exit_cleanup(stop); };
    run_update_command(invoke, settings, context);
  });
  if (!spawned) {
    // `update_info` never fails; without a thread it finds nothing.
    if (name == "update_info") {
      invoke.resolve(nullptr);
    } else {
      invoke.reject(spawned.error().text);
    }
  }
  return true;
}

}  // namespace zolva::shell
