/*
 * Checks the updater's settings while the application is set up. When they cannot be read, startup
 * fails with the reader's message prefixed by the setting's path. The parsed settings are not kept
 * here.
 */
#include "shell/updater_plugin.hpp"

#include "framework/app.hpp"
#include "shell/update_settings.hpp"

namespace zolva::shell {

base::Result<void> UpdaterPlugin::setup(framework::App& app) {
  const auto& plugins = app.config().record.plugins;
  // A missing plugins.updater entry is passed as a null JSON value, so read_updater_settings
  // decides whether having no settings is acceptable.
  auto settings = read_updater_settings(plugins.value("updater", nlohmann::ordered_json()));
  if (!settings) {
    return base::fail("error in the configuration of the plug-in `updater` (plugins.updater): " +
                      settings.error().text);
  }
  return {};
}

}  // namespace zolva::shell
