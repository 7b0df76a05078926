/*
 * Builds every window the same way: hidden, centred, with a fixed start and minimum size, and with
 * navigation, new-window and download callbacks routed to the shell's policy functions. Pop-ups
 * get a numbered label and are then sized, centred and shown by a task posted to the main thread.
 * show_main_window brings the "main" window forward.
 */
#include "shell/windows.hpp"

#include "base/main_thread.hpp"
#include "config/own_origin.hpp"
#include "shell/downloads.hpp"
#include "shell/link_policy.hpp"

namespace zolva::shell {

namespace {

// Logical pixels: the main window and every page window open at the first size, and none
// gets smaller than the second; a pop-up is sized for a document.
constexpr platform::Size kWindowSize{1360, 860};
constexpr platform::Size kWindowMinSize{980, 620};
constexpr platform::Size kPopupSize{1100, 880};

// WindowAddress has only these two alternatives, so std::get cannot fail here.
std::string address_text(const WindowAddress& address) {
  if (const auto* page = std::get_if<OwnPage>(&address)) return config::own_origin_url(page->path);
  return std::get<ExternalUrl>(address).url;
}

}  // namespace

base::Result<std::shared_ptr<platform::Window>> build_window(framework::App& app, std::string label,
                                                             const WindowAddress& address) {
  platform::WindowOptions options;
  options.label = std::move(label);
  options.title = "Zolva";
  options.url = address_text(address);
  options.inner_size = kWindowSize;
  options.min_inner_size = kWindowMinSize;
  options.visible = false;
  options.centred = true;
  options.background = BACKGROUND_COLOUR;
  // Every handler captures app by reference, so app must outlive each window built here.
  options.handlers.navigation = [&app](const std::string& url) {
    return handle_navigation(app, url);
  };
  options.handlers.new_window = [&app](const std::string& url) { handle_new_window(app, url); };
  options.handlers.download_started = [&app](const platform::DownloadStart& start) {
    return handle_download_started(app, start);
  };
  options.handlers.download_finished = [&app](const platform::DownloadEnd& end) {
    handle_download_finished(app, end);
  };
  return app.create_window(std::move(options));
}

void open_popup_window(framework::App& app, std::string url) {
  // fetch_add returns the value before the increment, so the first pop-up is "doc-1".
  const std::uint64_t number = POPUP_SEQUENCE.fetch_add(1);
  auto window = build_window(app, "doc-" + std::to_string(number), ExternalUrl{std::move(url)});
  if (!window) return;
  // Copying the shared_ptr into the task keeps the window alive until the task runs.
  app.platform().post_to_main([popup = *window] {
    // The logical size is multiplied by the scale factor, falling back to 1.0 when the factor
    // cannot be read. At 1.5 this gives 1650x1320.
    const double scale = popup->scale_factor().value_or(1.0);
    (void)popup->set_inner_size({static_cast<std::uint32_t>(kPopupSize.width * scale),
                                 static_cast<std::uint32_t>(kPopupSize.height * scale)});
    (void)popup->centre();
    (void)popup->show();
    (void)popup->focus();
  });
}

void show_main_window(framework::App& app) {
  base::assert_main_thread();
  auto main = app.window(kMainWindow);
  // With no "main" window there is nothing to do.
  if (!main) return;
  (void)main->unminimize();
  (void)main->show();
  (void)main->focus();
}

}  // namespace zolva::shell
