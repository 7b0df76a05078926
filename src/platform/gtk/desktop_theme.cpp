/*
 * Reads the default GTK settings and answers dark or light: the explicit dark preference decides
 * first, and otherwise the theme name's suffix does. Without settings, the answer is light.
 */
#include "platform/gtk/desktop_theme.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/gtk/glib_handles.hpp"

namespace zolva::platform::gtk {

namespace {

bool names_dark_variant(std::string name) {
  // The name is lower-cased first, so "Yaru-Dark" matches too. Each byte passes through unsigned
  // char before tolower.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name.ends_with("-dark") || name.ends_with(":dark");
}

}  // namespace

Theme desktop_theme() {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return Theme::light;
  gboolean prefer_dark = FALSE;
  char* name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name,
               nullptr);
  const GCharPtr owned(name);
  const bool dark = prefer_dark != FALSE || (owned && names_dark_variant(owned.get()));
  return dark ? Theme::dark : Theme::light;
}

}  // namespace zolva::platform::gtk
