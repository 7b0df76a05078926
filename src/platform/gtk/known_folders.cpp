/*
 * Maps each KnownFolder to the GLib lookup for that XDG folder, turning a null or empty answer
 * into nullopt.
 */
#include "platform/gtk/known_folders.hpp"

#include <glib.h>

namespace zolva::platform::gtk {

namespace {
std::optional<std::filesystem::path> non_empty(const char* path) {
  if (path == nullptr || *path == '\0') return std::nullopt;
  return std::filesystem::path(path);
}
}  // namespace

std::optional<std::filesystem::path> known_folder(KnownFolder folder) {
  switch (folder) {
    case KnownFolder::config_home:
      return non_empty(g_get_user_config_dir());
    case KnownFolder::data_home:
      return non_empty(g_get_user_data_dir());
    case KnownFolder::downloads:
      // GLib answers null when no downloads folder is configured.
      return non_empty(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD));
    case KnownFolder::runtime:
      return non_empty(g_get_user_runtime_dir());
    case KnownFolder::temporary:
      return non_empty(g_get_tmp_dir());
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return std::nullopt;
}

}  // namespace zolva::platform::gtk
