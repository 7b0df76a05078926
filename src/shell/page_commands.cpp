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

using CommandLine = std::vector<std::string>;
// Worker thread: the work of one update command, which answers it.
using UpdateWork = void (*)(const framework::Invoke&, const nlohmann::ordered_json& settings,
                            const UpdaterContext&);
// Main thread: the answer when no thread could take the work.
using NoThreadAnswer = void (*)(const framework::Invoke&, base::Error error);

// Main thread: `work` on a thread of its own, answered once.
void spawn_update(framework::App& app, const framework::Invoke& invoke,
                  const CommandLine& command_line, UpdateWork work, NoThreadAnswer no_thread) {
  const auto& settings = app.config().record.plugins.at("updater");
  auto context = updater_context(app, command_line);
  auto spawned =
      app.tasks().spawn([&app, invoke, settings, context, work](std::stop_token stop) mutable {
        context.stop = stop;
        context.hooks.pre_exit = [&app, stop] { return app.pre_exit_cleanup(stop); };
        try {
          work(invoke, settings, context);
        } catch (const std::exception& fault) {
          // A worker must not take the program down; the page still gets its one answer.
          invoke.reject(fault.what());
        }
      });
  if (!spawned) no_thread(invoke, std::move(spawned.error()));
}

void run_update_info(framework::App& app, const framework::Invoke& invoke,
                     const CommandLine& command_line) {
  spawn_update(
      app, invoke, command_line,
      [](const framework::Invoke& asked, const nlohmann::ordered_json& settings,
         const UpdaterContext& context) { asked.resolve(update_info(settings, context)); },
      // `update_info` never fails; without a thread it finds nothing.
      [](const framework::Invoke& asked, base::Error) { asked.resolve(nullptr); });
}

void run_update_install(framework::App& app, const framework::Invoke& invoke,
                        const CommandLine& command_line) {
  spawn_update(
      app, invoke, command_line,
      [](const framework::Invoke& asked, const nlohmann::ordered_json& settings,
         const UpdaterContext& context) {
        if (auto failure = update_install(settings, context)) asked.reject(std::move(*failure));
      },
      [](const framework::Invoke& asked, base::Error error) {
        asked.reject(std::move(error.text));
      });
}

void run_badge(framework::App& app, const framework::Invoke& invoke, const CommandLine&) {
  auto count = read_badge_count(invoke.arguments());
  if (!count) {
    invoke.reject(count.error().text);
    return;
  }
  apply_badge(app, *count);
  invoke.resolve(nullptr);
}

struct PageCommand {
  std::string_view name;
  void (*run)(framework::App&, const framework::Invoke&, const CommandLine&);
};

constexpr PageCommand kPageCommands[] = {
    {"badge", run_badge},
    {"update_info", run_update_info},
    {"update_install", run_update_install},
};

}  // namespace

bool handle_page_command(framework::App& app, const framework::Invoke& invoke,
                         const std::vector<std::string>& command_line) {
  for (const auto& command : kPageCommands) {
    if (command.name != invoke.command()) continue;
    command.run(app, invoke, command_line);
    return true;
  }
  return false;
}

}  // namespace zolva::shell
