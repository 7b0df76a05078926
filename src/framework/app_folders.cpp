/*
 * Both folders are the program's identifier appended to a platform known folder: the data folder
 * under config_home and the profile folder under data_home. Each is none when the platform has no
 * such folder, and nothing is created here.
 */
#include "framework/app_folders.hpp"

namespace zolva::framework {

namespace {
std::optional<std::filesystem::path> under(const platform::Platform& platform,
                                           platform::KnownFolder folder,
                                           std::string_view identifier) {
  auto base = platform.known_folder(folder);
  // A known folder the platform cannot supply gives no path at all.
  if (!base) return std::nullopt;
  return *base / identifier;
}
}  // namespace

std::optional<std::filesystem::path> app_data_folder(const platform::Platform& platform,
                                                     std::string_view identifier) {
  return under(platform, platform::KnownFolder::config_home, identifier);
}

std::optional<std::filesystem::path> webview_profile_folder(const platform::Platform& platform,
                                                            std::string_view identifier) {
  return under(platform, platform::KnownFolder::data_home, identifier);
}

}  // namespace zolva::framework
