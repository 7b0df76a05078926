#include "platform/gtk/launcher_entry.hpp"

#include "platform/gtk/glib_handles.hpp"

namespace zolva::platform::gtk {

namespace {

// Docks listen to the signal from any path; this one is ours.
constexpr char kEntryPath[] = "/com/zolvamo/LauncherEntry";

}  // namespace

Result<void> announce_launcher_count(GDBusConnection* connection, const std::string& app_identifier,
                                     std::uint32_t count) {
  const std::string app_uri = "application://" + app_identifier + ".desktop";
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
  // Any u32 count fits the signal's int64.
  g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count));
  // False at 0, which hides the badge.
  g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(count > 0));
  GlibError error;
  // A null destination broadcasts to every listener on the bus.
  if (!g_dbus_connection_emit_signal(
          connection, nullptr, kEntryPath, "com.canonical.Unity.LauncherEntry", "Update",
          g_variant_new("(sa{sv})", app_uri.c_str(), &properties), error.out())) {
    return base::fail("the launcher count could not be sent: " + error.message());
  }
  return {};
}

}  // namespace zolva::platform::gtk
