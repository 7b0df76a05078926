/*
 * Implements the Platform interface on GTK and WebKitGTK. Most calls check for the main thread and
 * then hand off to a helper. The class owns the state those helpers share: one web context per
 * profile folder, built on first use with the schemes registered so far and with downloads routed;
 * a session bus and a notifier, both made on first need; the last launcher count sent per program;
 * and the exit code that quit sets and run returns.
 */
#include "platform/gtk/gtk_platform.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>
#include <map>
#include <utility>

#include "base/main_thread.hpp"
#include "platform/gtk/dangerous_file.hpp"
#include "platform/gtk/desktop_theme.hpp"
#include "platform/gtk/downloads.hpp"
#include "platform/gtk/glib_handles.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/handover_sender.hpp"
#include "platform/gtk/installer_start.hpp"
#include "platform/gtk/instance_endpoint.hpp"
#include "platform/gtk/launcher_entry.hpp"
#include "platform/gtk/notifier.hpp"
#include "platform/gtk/pointer_position.hpp"
#include "platform/gtk/system_handlers.hpp"
#include "platform/gtk/system_names.hpp"
#include "platform/gtk/tray_item.hpp"
#include "platform/gtk/uri_scheme.hpp"
#include "platform/gtk/web_window.hpp"

namespace zolva::platform::gtk {

namespace {

using Task = std::function<void()>;

// The task is not deleted here; delete_task does that when the source goes.
gboolean run_task(gpointer task) {
  (*static_cast<Task*>(task))();
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer task) {
  delete static_cast<Task*>(task);
}

// A null string and an empty string both mean no folder.
std::optional<std::filesystem::path> non_empty(const char* path) {
  if (path == nullptr || *path == '\0') return std::nullopt;
  return std::filesystem::path(path);
}

std::optional<std::filesystem::path> special(GUserDirectory directory) {
  return non_empty(g_get_user_special_dir(directory));
}

// XDG_BIN_HOME when it is an absolute path, else ~/.local/bin.
std::optional<std::filesystem::path> user_programs() {
  const char* bin_home = g_getenv("XDG_BIN_HOME");
  // A relative XDG_BIN_HOME is ignored, and the home folder's fallback is used instead.
  if (bin_home != nullptr && g_path_is_absolute(bin_home)) return std::filesystem::path(bin_home);
  auto home = non_empty(g_get_home_dir());
  if (!home) return std::nullopt;
  return *home / ".local" / "bin";
}

std::optional<std::filesystem::path> program_folder() {
  std::error_code error;
  // Where /proc/self/exe cannot be read, there is no program folder.
  auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return program.parent_path();
}

// WebKit keeps cookies in memory only unless it is given a store: the service's login must
// outlive the program. Third-party cookies are refused, as browsers do by default.
void keep_cookies(WebKitWebsiteDataManager* data_manager, const std::filesystem::path& store) {
  WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(data_manager);
  webkit_cookie_manager_set_persistent_storage(cookies, store.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  webkit_cookie_manager_set_accept_policy(cookies, WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY);
}

// GDK gives logical pixels, and multiplying by the scale gives device pixels. For example, x 100
// and width 1920 at scale 2 become x 200 and width 3840.
Rect physical(const GdkRectangle& logical, int scale) {
  return Rect{{logical.x * scale, logical.y * scale},
              {static_cast<std::uint32_t>(logical.width * scale),
               static_cast<std::uint32_t>(logical.height * scale)}};
}

class GtkPlatform final : public Platform {
 public:
  // The constructing thread is recorded as the main thread, which later main-thread checks compare
  // against.
  GtkPlatform() { base::record_main_thread(); }

  int run(std::function<void()> started) override {
    base::assert_main_thread();
    // The started task is queued rather than called, so it runs inside the loop and can quit it
    // there. When quit came before run, the loop is not entered and the exit code returns at once.
    post_to_main(std::move(started));
    if (!quit_requested_) gtk_main();
    return exit_code_;
  }

  void quit(int exit_code) override {
    base::assert_main_thread();
    exit_code_ = exit_code;
    quit_requested_ = true;
    // Outside the loop, only the flag and the code are kept, for run to see.
    if (gtk_main_level() > 0) gtk_main_quit();
  }

  void post_to_main(std::function<void()> task) override {
    // The heap Task belongs to the source, and delete_task frees it after the task runs or if the
    // source is removed first.
    g_idle_add_full(G_PRIORITY_DEFAULT, &run_task, new Task(std::move(task)), &delete_task);
  }

  bool on_main_thread() const override { return base::on_main_thread(); }

  void register_scheme(const std::string& scheme, SchemeHandler handler) override {
    base::assert_main_thread();
    // The platform pointer is what the scheme callback passes on to serve_scheme_request.
    schemes_.push_back(BoundScheme{scheme, std::move(handler), this});
  }

  Result<std::shared_ptr<Window>> create_window(WindowOptions options) override {
    base::assert_main_thread();
    // Windows with the same profile folder share one context, and with it their cookies and
    // storage.
    WebKitWebContext* context = context_for(options.profile_folder);
    return std::shared_ptr<Window>(WebWindow::create(std::move(options), context));
  }

  std::vector<Monitor> monitors() const override {
    base::assert_main_thread();
    std::vector<Monitor> result;
    GdkDisplay* display = gdk_display_get_default();
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
      GdkMonitor* monitor = gdk_display_get_monitor(display, i);
      const bool primary = gdk_monitor_is_primary(monitor) != FALSE;
      const int scale = gdk_monitor_get_scale_factor(monitor);
      GdkRectangle geometry, workarea;
      gdk_monitor_get_geometry(monitor, &geometry);
      gdk_monitor_get_workarea(monitor, &workarea);
      const char* model = gdk_monitor_get_model(monitor);
      Monitor described{model ? model : "", physical(geometry, scale), physical(workarea, scale),
                        static_cast<double>(scale)};
      // The primary monitor goes first, and the rest keep GDK's order. For example, with monitors
      // 0, 1 and 2 and monitor 1 primary, the result is 1, 0, 2.
      result.insert(primary ? result.begin() : result.end(), std::move(described));
    }
    return result;
  }

  Size icon_size() const override { return default_icon_size(); }

  Result<Position> cursor_position() const override {
    base::assert_main_thread();
    return pointer_position();
  }

  Theme theme() const override {
    base::assert_main_thread();
    return desktop_theme();
  }

  std::optional<std::filesystem::path> known_folder(KnownFolder folder) const override {
    switch (folder) {
      case KnownFolder::config_home:
        return non_empty(g_get_user_config_dir());
      case KnownFolder::data_home:
        return non_empty(g_get_user_data_dir());
      case KnownFolder::cache_home:
        return non_empty(g_get_user_cache_dir());
      case KnownFolder::downloads:
        return special(G_USER_DIRECTORY_DOWNLOAD);
      case KnownFolder::runtime:
        return non_empty(g_get_user_runtime_dir());
      case KnownFolder::temporary:
        return non_empty(g_get_tmp_dir());
      case KnownFolder::home:
        return non_empty(g_get_home_dir());
      case KnownFolder::desktop:
        return special(G_USER_DIRECTORY_DESKTOP);
      case KnownFolder::documents:
        return special(G_USER_DIRECTORY_DOCUMENTS);
      case KnownFolder::music:
        return special(G_USER_DIRECTORY_MUSIC);
      case KnownFolder::pictures:
        return special(G_USER_DIRECTORY_PICTURES);
      case KnownFolder::videos:
        return special(G_USER_DIRECTORY_VIDEOS);
      case KnownFolder::public_share:
        return special(G_USER_DIRECTORY_PUBLIC_SHARE);
      case KnownFolder::templates:
        return special(G_USER_DIRECTORY_TEMPLATES);
      case KnownFolder::user_programs:
        return user_programs();
      case KnownFolder::program:
        return program_folder();
    }
    // This is reached only for a value outside the listed kinds.
    return std::nullopt;
  }

  std::string os_name() const override { return gtk::os_name(); }
  std::string arch() const override { return arch_name(); }

  Result<std::unique_ptr<TrayItem>> create_tray_item(TrayOptions options) override {
    base::assert_main_thread();
    return create_status_notifier_item(std::move(options));
  }

  void show_notification(const Notification& notification, NotificationShown shown) override {
    base::assert_main_thread();
    // The notifier is made on first use. Without a session bus, the error goes to `shown` if it
    // was given, and nothing appears.
    auto found = notifier();
    if (!found) {
      if (shown) shown(std::unexpected(found.error()));
      return;
    }
    (*found)->show(notification, std::move(shown));
  }

  void set_notification_handler(std::function<void(std::uint32_t id)> activated) override {
    base::assert_main_thread();
    notification_handler_ = std::move(activated);
    // The handler is kept even before a notifier exists, so a notifier made later gets it.
    if (notifier_) notifier_->set_handler(notification_handler_);
  }

  Result<void> set_launcher_count(const std::string& app_identifier, std::uint32_t count) override {
    base::assert_main_thread();
    // Docks keep the last count they heard; the same one again would only wake them.
    auto announced = launcher_counts_.find(app_identifier);
    if (announced != launcher_counts_.end() && announced->second == count) return {};
    auto bus = ZOLVA_TRY(session_bus());
    auto sent = announce_launcher_count(bus, app_identifier, count);
    // Only a count that was sent is remembered, so after a failure the same count is sent again on
    // the next call.
    if (sent) launcher_counts_[app_identifier] = count;
    return sent;
  }

  Result<void> open_uri(const std::string& uri) override {
    base::assert_main_thread();
    return open_with_default_handler(uri);
  }

  Result<void> open_path(const std::filesystem::path& path) override {
    base::assert_main_thread();
    return open_file_with_default_handler(path);
  }

  bool is_dangerous_file(const std::filesystem::path& path) const override {
    return is_runnable_file(path);
  }

  Result<std::unique_ptr<InstanceClaim>> claim_instance(
      const std::string& lock_name, const std::string& endpoint_name,
      std::function<void(std::uint32_t kind, std::string data)> on_message) override {
    base::assert_main_thread();
    return claim_instance_endpoint(lock_name, endpoint_name, std::move(on_message));
  }

  HandoverOutcome send_handover(const std::string& endpoint_name, std::uint32_t kind,
                                std::string_view data, std::chrono::milliseconds timeout) override {
    return send_handover_to(endpoint_name, kind, data, timeout);
  }

  int start_installer(const std::string& program, const std::string& parameters) override {
    return start_installer_program(program, parameters);
  }

 private:
  Result<GDBusConnection*> session_bus() {
    // The connection is made once and kept. A failed attempt leaves session_bus_ empty, so the
    // next call tries again.
    if (!session_bus_) {
      GlibError error;
      session_bus_ =
          GObjectPtr<GDBusConnection>(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
      if (!session_bus_) return base::fail("no session bus: " + error.message());
      // The desktop's bus may restart; the program goes on without it.
      g_dbus_connection_set_exit_on_close(session_bus_.get(), FALSE);
    }
    return session_bus_.get();
  }

  Result<Notifier*> notifier() {
    if (!notifier_) {
      // The bus only has to exist here, because the notifier is handed the shared connection
      // itself.
      ZOLVA_TRY(session_bus());
      notifier_ = std::make_unique<Notifier>(session_bus_);
      notifier_->set_handler(notification_handler_);
    }
    return notifier_.get();
  }

  // One web context per profile folder, so every web view of a profile shares its
  // cookies and storage.
  WebKitWebContext* context_for(const std::filesystem::path& folder) {
    // Contexts are keyed by the folder path as given, so two different spellings of one folder get
    // separate contexts.
    auto found = contexts_.find(folder);
    if (found != contexts_.end()) return found->second.get();
    const std::string data = folder.string();
    const std::string cache = (folder / "cache").string();
    // For a profile folder /p, data goes under /p, cache under /p/cache and cookies in
    // /p/cookies.sqlite.
    GObjectPtr<WebKitWebsiteDataManager> data_manager(webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    keep_cookies(data_manager.get(), folder / "cookies.sqlite");
    GObjectPtr<WebKitWebContext> context(
        webkit_web_context_new_with_website_data_manager(data_manager.get()));
    // Only schemes registered by now are added to the new context, and the context keeps pointers
    // into schemes_.
    register_schemes(context.get());
    route_downloads(context.get());
    return contexts_.emplace(folder, std::move(context)).first->second.get();
  }

  void register_schemes(WebKitWebContext* context) {
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    for (BoundScheme& bound : schemes_) {
      // Each scheme is marked secure and CORS-enabled in this context's security manager before
      // its handler is registered.
      webkit_security_manager_register_uri_scheme_as_secure(security, bound.scheme.c_str());
      webkit_security_manager_register_uri_scheme_as_cors_enabled(security, bound.scheme.c_str());
      webkit_web_context_register_uri_scheme(
          context, bound.scheme.c_str(),
          [](WebKitURISchemeRequest* request, gpointer data) {
            // `data` is the BoundScheme lent at registration, and it is read anew for each
            // request.
            const auto& scheme = *static_cast<const BoundScheme*>(data);
            serve_scheme_request(request, scheme.handler, *scheme.platform);
          },
          &bound, nullptr);
    }
  }

  // What a web context's scheme callback is lent: the platform keeps it.
  struct BoundScheme {
    std::string scheme;
    SchemeHandler handler;
    Platform* platform;
  };

  // Set by quit, returned by run.
  int exit_code_ = 0;
  bool quit_requested_ = false;
  // A deque keeps the schemes' addresses, which the web contexts hold, stable.
  std::deque<BoundScheme> schemes_;
  std::map<std::filesystem::path, GObjectPtr<WebKitWebContext>> contexts_;
  GObjectPtr<GDBusConnection> session_bus_;
  std::map<std::string, std::uint32_t> launcher_counts_;  // the last count sent per program
  std::function<void(std::uint32_t id)> notification_handler_;
  std::unique_ptr<Notifier> notifier_;
};

}  // namespace

Result<std::unique_ptr<Platform>> make_gtk_platform() {
  // gtk_init_check fails when no display can be opened. The error names DISPLAY, which is empty
  // when unset.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    return base::fail(std::string("cannot open display: ") + (display ? display : ""));
  }
  return std::unique_ptr<Platform>(new GtkPlatform());
}

Size default_icon_size() {
  // A fixed 32 by 32, whatever the monitors' scale.
  return {32, 32};
}

}  // namespace zolva::platform::gtk
