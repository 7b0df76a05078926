#include "shell/downloads.hpp"

#include "base/url.hpp"
#include "shell/download_names.hpp"

namespace zolva::shell {

std::string handle_download_started(framework::App& app, const platform::DownloadStart& start) {
  auto folder = app.platform().known_folder(platform::KnownFolder::downloads);
  if (!folder) return start.proposed_path;
  auto url = base::parse_url(start.url);
  const std::string name = choose_download_name(start.proposed_path, url ? url->pathname() : "");
  return choose_download_path(*folder, name).string();
}

void handle_download_finished(framework::App& app, const platform::DownloadEnd& end) {
  if (!end.success || !end.path) return;
  if (app.platform().is_dangerous_file(*end.path)) return;
  (void)app.platform().open_path(*end.path);
}

}  // namespace zolva::shell
