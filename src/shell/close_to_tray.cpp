#include "shell/close_to_tray.hpp"

#include <filesystem>
#include <fstream>

#include "base/main_thread.hpp"
#include "framework/app_folders.hpp"
#include "shell/windows.hpp"

namespace zolva::shell {

namespace {

constexpr std::string_view kMarkerName = "pranë-orës.txt";
constexpr std::string_view kNoticeTitle = "Zolva mbetet hapur pranë orës";
constexpr std::string_view kNoticeBody =
    "Njoftimet vijnë edhe kur dritarja është e mbyllur. Për ta mbyllur krejt: kliko me të "
    "djathtën ikonën pranë orës, pastaj Dil nga Zolva.";

// Any metadata, a file's or a folder's, means the notice was given before.
bool marker_exists(const std::filesystem::path& marker) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::status(marker, error));
}

void write_marker(const std::filesystem::path& marker) {
  std::error_code ignored;
  std::filesystem::create_directories(marker.parent_path(), ignored);
  std::ofstream(marker, std::ios::binary | std::ios::trunc) << '1';
}

void give_notice_once(framework::App& app) {
  const auto& identifier = app.config().record.identifier;
  auto folder = framework::app_data_folder(app.platform(), identifier);
  if (!folder) return;
  const auto marker = *folder / kMarkerName;
  if (marker_exists(marker)) return;
  write_marker(marker);
  // Nothing waits for the desktop to show it.
  app.platform().show_notification(
      {identifier, std::string(kNoticeTitle), std::string(kNoticeBody), true}, {});
}

}  // namespace

void handle_window_event(framework::App& app, platform::Window& window,
                         platform::WindowEvent& event) {
  base::assert_main_thread();
  if (event.kind != platform::WindowEventKind::close_requested || window.label() != kMainWindow) {
    return;
  }
  event.prevent_close = true;
  (void)window.hide();
  give_notice_once(app);
}

}  // namespace zolva::shell
