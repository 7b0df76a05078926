#include "platform/gtk/web_window.hpp"

#include <cmath>
#include <utility>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/pixbuf.hpp"

namespace zolva::platform::gtk {

namespace {

constexpr char kWindowKey[] = "zolva-window";
constexpr char kMessageChannel[] = "zolva";

WebWindow* from(gpointer self) { return static_cast<WebWindow*>(self); }

WindowEvent make_event(WindowEventKind kind, Position position = {}, Size size = {}) {
  return WindowEvent{kind, position, size, false};
}

std::string css_colour(const Colour& c) {
  char text[64];
  std::snprintf(text, sizeof text, "rgba(%u,%u,%u,%.3f)", c.red, c.green, c.blue,
                c.alpha / 255.0);
  return text;
}

void paint_background(GtkWidget* window, const Colour& colour) {
  GObjectPtr<GtkCssProvider> css(gtk_css_provider_new());
  const std::string rule = "window { background-color: " + css_colour(colour) + "; }";
  gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window),
                                 GTK_STYLE_PROVIDER(css.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

GdkRGBA rgba(const Colour& c) {
  return GdkRGBA{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
}

std::int32_t scaled(std::int32_t logical, int scale) { return logical * scale; }
std::uint32_t scaled(std::uint32_t logical, int scale) {
  return logical * static_cast<std::uint32_t>(scale);
}

}  // namespace

const WebWindow* window_of(WebKitWebView* web_view) {
  if (web_view == nullptr) return nullptr;
  return static_cast<const WebWindow*>(g_object_get_data(G_OBJECT(web_view), kWindowKey));
}

std::string label_of(WebKitWebView* web_view) {
  const WebWindow* window = window_of(web_view);
  return window ? window->label() : std::string();
}

WebWindow::WebWindow(WindowOptions options) : options_(std::move(options)) {}

std::shared_ptr<WebWindow> WebWindow::create(WindowOptions options, WebKitWebContext* context) {
  std::shared_ptr<WebWindow> window(new WebWindow(std::move(options)));
  window->build(context);
  return window;
}

void WebWindow::build(WebKitWebContext* context) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), options_.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), static_cast<gint>(options_.inner_size.width),
                              static_cast<gint>(options_.inner_size.height));
  if (options_.centred) gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  paint_background(window_, options_.background);
  if (options_.icon) {
    auto icon = pixbuf_from(*options_.icon);
    gtk_window_set_icon(GTK_WINDOW(window_), icon.get());
  }

  GObjectPtr<WebKitUserContentManager> scripts(webkit_user_content_manager_new());
  for (const auto& script : options_.user_scripts) {
    WebKitUserScript* user_script = webkit_user_script_new(
        script.source.c_str(),
        script.top_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME
                              : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(scripts.get(), user_script);
    webkit_user_script_unref(user_script);
  }
  webkit_user_content_manager_register_script_message_handler(scripts.get(), kMessageChannel);
  g_signal_connect(scripts.get(), "script-message-received::zolva",
                   G_CALLBACK(&WebWindow::on_script_message), this);

  web_view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                           "user-content-manager", scripts.get(), nullptr));
  g_object_set_data(G_OBJECT(web_view_), kWindowKey, this);
  const GdkRGBA background = rgba(options_.background);
  webkit_web_view_set_background_color(web_view_, &background);
  gtk_widget_set_size_request(GTK_WIDGET(web_view_),
                              static_cast<gint>(options_.min_inner_size.width),
                              static_cast<gint>(options_.min_inner_size.height));
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_view_));
  gtk_widget_show(GTK_WIDGET(web_view_));

  connect_window_signals();
  connect_web_view_signals();
  gtk_widget_realize(window_);
  webkit_web_view_load_uri(web_view_, options_.url.c_str());
  if (options_.visible) gtk_widget_show(window_);
}

WebWindow::~WebWindow() {
  if (web_view_ != nullptr) {
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(web_view_),
                                         this);
    g_object_set_data(G_OBJECT(web_view_), kWindowKey, nullptr);
  }
  if (window_ != nullptr) {
    g_signal_handlers_disconnect_by_data(window_, this);
    if (web_view_) g_signal_handlers_disconnect_by_data(web_view_, this);
    gtk_widget_destroy(window_);
  }
}

void WebWindow::connect_window_signals() {
  g_signal_connect(window_, "delete-event", G_CALLBACK(&WebWindow::on_delete), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(&WebWindow::on_configure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(&WebWindow::on_window_state), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(&WebWindow::on_focus_in), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(&WebWindow::on_focus_out), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(&WebWindow::on_destroy), this);
  g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(&WebWindow::on_scale_changed),
                   this);
}

void WebWindow::connect_web_view_signals() {
  g_signal_connect(web_view_, "decide-policy", G_CALLBACK(&WebWindow::on_decide_policy), this);
  g_signal_connect(web_view_, "create", G_CALLBACK(&WebWindow::on_create), this);
}

Result<void> WebWindow::alive() const {
  if (window_ == nullptr) return base::fail("the window is closed");
  return {};
}

void WebWindow::emit(WindowEvent& event) {
  if (!options_.on_event) return;
  // The handler may drop the last reference to this window.
  auto keep = shared_from_this();
  options_.on_event(event);
}

// --- changes -------------------------------------------------------------------------------

Result<void> WebWindow::show() {
  if (auto ok = alive(); !ok) return ok;
  gtk_widget_show(window_);
  return {};
}

Result<void> WebWindow::hide() {
  if (auto ok = alive(); !ok) return ok;
  gtk_widget_hide(window_);
  return {};
}

Result<void> WebWindow::focus() {
  if (auto ok = alive(); !ok) return ok;
  gtk_window_present(GTK_WINDOW(window_));
  gtk_widget_grab_focus(GTK_WIDGET(web_view_));
  return {};
}

Result<void> WebWindow::unminimize() {
  if (auto ok = alive(); !ok) return ok;
  gtk_window_deiconify(GTK_WINDOW(window_));
  return {};
}

Result<void> WebWindow::maximize() {
  if (auto ok = alive(); !ok) return ok;
  gtk_window_maximize(GTK_WINDOW(window_));
  return {};
}

Result<void> WebWindow::set_fullscreen(bool on) {
  if (auto ok = alive(); !ok) return ok;
  on ? gtk_window_fullscreen(GTK_WINDOW(window_)) : gtk_window_unfullscreen(GTK_WINDOW(window_));
  return {};
}

Result<void> WebWindow::set_decorations(bool on) {
  if (auto ok = alive(); !ok) return ok;
  gtk_window_set_decorated(GTK_WINDOW(window_), on);
  return {};
}

Result<void> WebWindow::set_inner_size(Size physical) {
  if (auto ok = alive(); !ok) return ok;
  const int scale = gtk_widget_get_scale_factor(window_);
  gtk_window_resize(GTK_WINDOW(window_), static_cast<gint>(physical.width) / scale,
                    static_cast<gint>(physical.height) / scale);
  return {};
}

Result<void> WebWindow::set_outer_position(Position physical) {
  if (auto ok = alive(); !ok) return ok;
  const int scale = gtk_widget_get_scale_factor(window_);
  gtk_window_move(GTK_WINDOW(window_), physical.x / scale, physical.y / scale);
  return {};
}

Result<void> WebWindow::centre() {
  if (auto ok = alive(); !ok) return ok;
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  GdkMonitor* monitor = gdk_window ? gdk_display_get_monitor_at_window(display, gdk_window)
                                   : gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return base::fail("no monitor to centre on");
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  gint width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  gtk_window_move(GTK_WINDOW(window_), area.x + (area.width - width) / 2,
                  area.y + (area.height - height) / 2);
  return {};
}

Result<void> WebWindow::set_overlay(const std::optional<Image>& overlay) {
  if (auto ok = alive(); !ok) return ok;
  if (!options_.icon) return base::fail("the window has no icon");
  auto icon = pixbuf_from(*options_.icon);
  if (overlay) icon = with_overlay(icon, *overlay);
  gtk_window_set_icon(GTK_WINDOW(window_), icon.get());
  return {};
}

Result<void> WebWindow::request_attention() {
  if (auto ok = alive(); !ok) return ok;
  gtk_window_set_urgency_hint(GTK_WINDOW(window_), TRUE);
  return {};
}

Result<void> WebWindow::close() {
  if (auto ok = alive(); !ok) return ok;
  gtk_widget_destroy(window_);
  return {};
}

// --- queries -------------------------------------------------------------------------------

Result<bool> WebWindow::is_visible() const {
  if (auto ok = alive(); !ok) return std::unexpected(ok.error());
  return gtk_widget_get_visible(window_) != FALSE;
}

Result<bool> WebWindow::is_focused() const {
  if (auto ok = alive(); !ok) return std::unexpected(ok.error());
  return gtk_window_has_toplevel_focus(GTK_WINDOW(window_)) != FALSE;
}

Result<bool> WebWindow::is_minimized() const {
  if (auto ok = alive(); !ok) return std::unexpected(ok.error());
  return (state_ & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

Result<bool> WebWindow::is_maximized() const {
  if (auto ok = alive(); !ok) return std::unexpected(ok.error());
  return gtk_window_is_maximized(GTK_WINDOW(window_)) != FALSE;
}

Result<bool> WebWindow::is_fullscreen() const {
  if (auto ok = alive(); !ok) return std::unexpected(ok.error());
  return (state_ & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

Result<bool> WebWindow::is_decorated() const {
  if (auto ok = alive(); !ok) return std::unexpected(ok.error());
  return gtk_window_get_decorated(GTK_WINDOW(window_)) != FALSE;
}

Result<Size> WebWindow::inner_size() const {
  if (auto ok = alive(); !ok) return std::unexpected(ok.error());
  gint width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  const int scale = gtk_widget_get_scale_factor(window_);
  return Size{scaled(static_cast<std::uint32_t>(width), scale),
              scaled(static_cast<std::uint32_t>(height), scale)};
}

Result<Position> WebWindow::outer_position() const {
  if (auto ok = alive(); !ok) return std::unexpected(ok.error());
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  if (gdk_window == nullptr) return base::fail("the window is not realized");
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk_window, &frame);
  const int scale = gtk_widget_get_scale_factor(window_);
  return Position{scaled(frame.x, scale), scaled(frame.y, scale)};
}

Result<double> WebWindow::scale_factor() const {
  if (auto ok = alive(); !ok) return std::unexpected(ok.error());
  return static_cast<double>(gtk_widget_get_scale_factor(window_));
}

std::string WebWindow::url() const {
  const char* uri = web_view_ ? webkit_web_view_get_uri(web_view_) : nullptr;
  return uri ? uri : "";
}

void WebWindow::evaluate_script(const std::string& source) {
  if (web_view_ == nullptr) return;
  webkit_web_view_evaluate_javascript(web_view_, source.c_str(),
                                      static_cast<gssize>(source.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

// --- signals -------------------------------------------------------------------------------

gboolean WebWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  WindowEvent request = make_event(WindowEventKind::close_requested);
  from(self)->emit(request);
  return request.prevent_close ? TRUE : FALSE;
}

gboolean WebWindow::on_configure(GtkWidget*, GdkEventConfigure* configure, gpointer self) {
  WebWindow& window = *from(self);
  if (auto position = window.outer_position();
      position && !(*position == window.last_position_)) {
    window.last_position_ = *position;
    window.emit(make_event(WindowEventKind::moved, *position));
  }
  const int scale = gtk_widget_get_scale_factor(window.window_);
  const Size size{scaled(static_cast<std::uint32_t>(configure->width), scale),
                  scaled(static_cast<std::uint32_t>(configure->height), scale)};
  if (!(size == window.last_size_)) {
    window.last_size_ = size;
    window.emit(make_event(WindowEventKind::resized, {}, size));
  }
  return FALSE;
}

gboolean WebWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  from(self)->state_ = event->new_window_state;
  return FALSE;
}

gboolean WebWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer self) {
  WebWindow& window = *from(self);
  gtk_window_set_urgency_hint(GTK_WINDOW(window.window_), FALSE);
  window.emit(make_event(WindowEventKind::focused));
  return FALSE;
}

gboolean WebWindow::on_focus_out(GtkWidget*, GdkEvent*, gpointer self) {
  from(self)->emit(make_event(WindowEventKind::blurred));
  return FALSE;
}

void WebWindow::on_destroy(GtkWidget*, gpointer self) {
  WebWindow& window = *from(self);
  auto keep = window.shared_from_this();
  window.window_ = nullptr;
  window.web_view_ = nullptr;
  window.emit(make_event(WindowEventKind::destroyed));
}

void WebWindow::on_scale_changed(GObject*, GParamSpec*, gpointer self) {
  from(self)->emit(make_event(WindowEventKind::scale_changed));
}

gboolean WebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self) {
  const auto& handlers = from(self)->options_.handlers;
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string url = uri ? uri : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    if (handlers.new_window) handlers.new_window(url);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (handlers.navigation && handlers.navigation(url) == NavigationDecision::cancel) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  webkit_policy_decision_use(decision);
  return TRUE;
}

GtkWidget* WebWindow::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  // Scripted window.open() that bypassed the policy check: same answer, and the page gets
  // no window object.
  const auto& handlers = from(self)->options_.handlers;
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (handlers.new_window) handlers.new_window(uri ? uri : "");
  return nullptr;
}

void WebWindow::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                  gpointer self) {
  WebWindow& window = *from(self);
  if (!window.options_.handlers.script_message) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  char* text = jsc_value_to_string(value);
  window.options_.handlers.script_message(text ? text : "", window.url());
  g_free(text);
}

}  // namespace zolva::platform::gtk
