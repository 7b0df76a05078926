/*
 * Builds the main window and the tray once, on the main thread. The main window gets its saved
 * state from the window-state plug-in, without visibility, and is shown and focused by this code;
 * on a first run, with no state file, it is maximized instead.
 */
#include "shell/set_up.hpp"

#include <filesystem>

#include "base/main_thread.hpp"
#include "framework/app_folders.hpp"
#include "shell/plugins/window_state_plugin.hpp"
#include "shell/tray.hpp"
#include "shell/windows.hpp"

namespace zolva::shell {

namespace {

// Whether a window-state file exists at all, whatever it holds.
bool saved_state_exists(const framework::App& app) {
  auto folder = framework::app_data_folder(app.platform(), app.config().record.identifier);
  if (!folder) return false;
  std::error_code error;
  // The status call with an error code does not throw; an error gives a status for which exists is
  // false.
  return std::filesystem::exists(std::filesystem::status(*folder / kWindowStateFileName, error));
}

base::Result<void> set_up_main_window(framework::App& app) {
  auto main = ZOLVA_TRY(build_window(app, std::string(kMainWindow), OwnPage{"index.html"}));
  // Checked before the restore, whose stored outcome stays in memory until the orderly end, so the
  // check reflects only the file on disk.
  const bool saved = saved_state_exists(app);
  // No restore takes place when no plug-in under that name is a WindowStatePlugin.
  if (auto* window_state = dynamic_cast<WindowStatePlugin*>(app.plugin(WindowStatePlugin::kName))) {
    // The shell shows "main" itself, so everything but visibility.
    (void)window_state->restore(app, *main, StateFlags::ALL & ~StateFlags::VISIBLE);
  }
  // Maximize runs after the restore, so on a first run it takes the place of the default size.
  if (!saved) (void)main->maximize();
  (void)main->show();
  (void)main->focus();
  return {};
}

}  // namespace

base::Result<void> set_up_shell(framework::App& app) {
  base::assert_main_thread();
  // A failure building the main window returns before the tray is created.
  ZOLVA_TRY(set_up_main_window(app));
  return set_up_tray(app);
}

}  // namespace zolva::shell
