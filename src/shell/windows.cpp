#include "shell/windows.hpp"

#include "config/own_origin.hpp"

namespace zolva::shell {

namespace {

std::string address_text(const WindowAddress& address) {
  if (const auto* page = std::get_if<OwnPage>(&address)) return config::own_origin_url(page->path);
  return std::get<ExternalUrl>(address).url;
}

}  // namespace

base::Result<std::shared_ptr<platform::Window>> build_window(framework::App& app,
                                                             std::string label,
                                                             const WindowAddress& address) {
  platform::WindowOptions options;
  options.label = std::move(label);
  options.title = "Zolva";
  options.url = address_text(address);
  options.inner_size = {1360, 860};
  options.min_inner_size = {980, 620};
  options.visible = false;
  options.centred = true;
  options.background = BACKGROUND_COLOUR;
  return app.create_window(std::move(options));
}

void show_main_window(framework::App& app) {
  auto main = app.window(kMainWindow);
  if (!main) return;
  (void)main->unminimize();
  (void)main->show();
  (void)main->focus();
}

}  // namespace zolva::shell
