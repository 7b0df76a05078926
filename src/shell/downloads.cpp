/*
 * Answers the web view's download events on the main thread. Before a download starts, it returns
 * a free destination built by the naming helpers. When one succeeds, it opens the saved file
 * unless the platform calls it dangerous. When not even a home folder is known, the web view's own
 * proposed path is kept unchanged.
 */
#include "shell/downloads.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

#include "base/main_thread.hpp"
#include "base/url.hpp"
#include "shell/download_names.hpp"

namespace zolva::shell {

namespace {

// The user's Downloads folder; without one, "Downloads" in the home folder when it is a
// folder, else the home folder itself.
std::optional<std::filesystem::path> download_folder(const platform::Platform& platform) {
  if (auto folder = platform.known_folder(platform::KnownFolder::downloads)) return folder;
  auto home = platform.known_folder(platform::KnownFolder::home);
  if (!home) return std::nullopt;
  std::error_code error;
  // A failed check counts as no folder, so the home folder itself is used.
  if (std::filesystem::is_directory(*home / "Downloads", error)) return *home / "Downloads";
  return home;
}

}  // namespace

std::string handle_download_started(framework::App& app, const platform::DownloadStart& start) {
  base::assert_main_thread();
  auto folder = download_folder(app.platform());
  if (!folder) return start.proposed_path;
  auto url = base::parse_url(start.url);
  // A URL that does not parse offers an empty path, which never yields a name.
  const std::string name = choose_download_name(start.proposed_path, url ? url->pathname() : "");
  return choose_download_path(*folder, name).string();
}

void handle_download_finished(framework::App& app, const platform::DownloadEnd& end) {
  base::assert_main_thread();
  if (!end.success || !end.path) return;
  if (app.platform().is_dangerous_file(*end.path)) return;
  (void)app.platform().open_path(*end.path);
}

}  // namespace zolva::shell
