/*
 * Starts the program on GTK. It gives run_program a factory for the config bundle, built from the
 * embedded assets, the page scripts and the GTK icon size. It also passes the GTK platform maker
 * and the command line, with errors going to standard error.
 */
#include <iostream>

#include "bridge/page_scripts.hpp"
#include "config/asset_table.hpp"
#include "config/config_bundle.hpp"
#include "platform/gtk/gtk_platform.hpp"
#include "shell/startup.hpp"

int main(int argc, char** argv) {
  using namespace zolva;
  const shell::StartupServices services{
      .build_bundle =
          [] {
            const auto icon = platform::gtk::default_icon_size();
            return config::build_config_bundle(
                config::embedded_assets(), bridge::global_api_scripts(), {icon.width, icon.height});
          },
      .make_platform = &platform::gtk::make_gtk_platform,
      .command_line = {argv, argv + argc},
  };
  return shell::run_program(services, std::cerr);
}
