/*
 * Opens URIs and local files with the user's default programs through GIO, reporting GIO's error
 * text on failure.
 */
#include "platform/gtk/system_handlers.hpp"

#include <gio/gio.h>

#include "platform/gtk/glib_handles.hpp"

namespace zolva::platform::gtk {

Result<void> open_with_default_handler(const std::string& uri) {
  GlibError error;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, error.out())) {
    return base::fail("cannot open " + uri + ": " + error.message());
  }
  return {};
}

Result<void> open_file_with_default_handler(const std::filesystem::path& path) {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  const GCharPtr uri(g_file_get_uri(file.get()));
  return open_with_default_handler(uri.get());
}

}  // namespace zolva::platform::gtk
