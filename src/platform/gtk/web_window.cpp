/*
 * Wraps a GTK top-level window that holds a WebKit web view, and turns the signals of both into
 * WindowEvent callbacks and into calls of the navigation, new-window and script-message handlers
 * from the options. create builds the widget tree on the main thread: the window, a vertical box,
 * an optional menu bar packed at its start and the web view packed at its end. It then realizes
 * the window and starts the first load. Every change and query checks window_ first; on_destroy
 * nulls window_, box_ and web_view_, so later calls answer closed(). Sizes and positions cross the
 * API in physical pixels and are divided or multiplied by GTK's integer scale factor, and every
 * signal handler gets this as its data so that one disconnect by data removes them all.
 */
#include "platform/gtk/web_window.hpp"

#include <charconv>
#include <cmath>
#include <memory>
#include <utility>

#include "base/main_thread.hpp"
#include "platform/gtk/glib_handles.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/gtk_menu.hpp"
#include "platform/gtk/navigation_route.hpp"
#include "platform/gtk/pixbuf.hpp"
#include "platform/placement.hpp"

namespace zolva::platform::gtk {

namespace {

// What every change and query of a window that is gone answers.
std::unexpected<base::Error> closed() {
  return base::fail("the window is closed");
}

// Key under which the web view carries a pointer back to its WebWindow; window_of reads it, and
// both on_destroy and the destructor clear it.
constexpr char kWindowKey[] = "zolva-window";
// Name of the script message handler; the signal detail
// "script-message-with-reply-received::zolva" in build repeats it, so the two must change
// together.
constexpr char kMessageChannel[] = "zolva";

// Casts the data every signal handler was connected with; it is valid only while those handlers
// stay connected, which is why they are disconnected before the object goes.
WebWindow* from(gpointer self) {
  return static_cast<WebWindow*>(self);
}

// prevent_close starts false; only a close_requested handler is expected to set it, and on_delete
// reads it back.
WindowEvent make_event(WindowEventKind kind, Position position = {}, Size size = {}) {
  return WindowEvent{kind, position, size, false, {}};
}

// GTK has applied the user's locale by now, and printf's decimal separator with it (a comma in
// Albanian); CSS takes a point.
std::string css_colour(const Colour& c) {
  // Sixteen characters hold "1.000" with room to spare; to_chars writes no terminator, so the
  // string is cut at written.ptr. For example, alpha 128 gives 128 / 255 = 0.50196, written as
  // "0.502", and the colour (10, 20, 30, 128) becomes "rgba(10,20,30,0.502)".
  char alpha[16];
  const auto written =
      std::to_chars(alpha, alpha + sizeof alpha, c.alpha / 255.0, std::chars_format::fixed, 3);
  return "rgba(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," +
         std::to_string(c.blue) + "," + std::string(alpha, written.ptr) + ")";
}

// Each call adds one more provider at application priority; the GObjectPtr drops this function's
// reference, while the style context keeps its own for as long as the provider is added.
void paint_background(GtkWidget* window, const Colour& colour) {
  GObjectPtr<GtkCssProvider> css(gtk_css_provider_new());
  const std::string rule = "window { background-color: " + css_colour(colour) + "; }";
  gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window),
                                 GTK_STYLE_PROVIDER(css.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// Maps the 0–255 channels to GdkRGBA's 0.0–1.0 range, e.g. 255 becomes 1.0 and 51 becomes 0.2.
GdkRGBA rgba(const Colour& c) {
  return GdkRGBA{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
}

// Turns logical pixels into physical ones by the integer scale factor: at scale 2, a logical x of
// -100 becomes -200 and a width of 800 becomes 1600. The signed overload serves positions, which
// can be negative left of or above the primary monitor, and the unsigned one serves sizes.
std::int32_t scaled(std::int32_t logical, int scale) {
  return logical * scale;
}
std::uint32_t scaled(std::uint32_t logical, int scale) {
  return logical * static_cast<std::uint32_t>(scale);
}

// Each enumerator has a WebKit command name; the return after the switch is reached only for a
// value outside the enumerators, which is then run as copy.
const char* editing_command_name(EditingCommand command) {
  switch (command) {
    case EditingCommand::cut:
      return WEBKIT_EDITING_COMMAND_CUT;
    case EditingCommand::copy:
      return WEBKIT_EDITING_COMMAND_COPY;
    case EditingCommand::paste:
      return WEBKIT_EDITING_COMMAND_PASTE;
    case EditingCommand::select_all:
      return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    case EditingCommand::undo:
      return WEBKIT_EDITING_COMMAND_UNDO;
    case EditingCommand::redo:
      return WEBKIT_EDITING_COMMAND_REDO;
  }
  return WEBKIT_EDITING_COMMAND_COPY;
}

// Null when the display has no default seat; callers then leave out the pointer and the device.
GdkDevice* pointer_of(GdkWindow* window) {
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

// Where the pointer is over `window`, in its logical coordinates.
GdkRectangle pointer_rect(GdkWindow* window) {
  // Both stay 0 when there is no pointer, so the menu then opens at the window's top-left corner.
  gint x = 0, y = 0;
  if (GdkDevice* pointer = pointer_of(window)) {
    gdk_window_get_device_position(window, pointer, &x, &y, nullptr);
  }
  // A 1×1 rectangle serves as the anchor point that gtk_menu_popup_at_rect places the menu
  // against.
  return GdkRectangle{x, y, 1, 1};
}

// WebKit gives window.open() without an address an empty one; it means an empty page.
std::string new_window_url(WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A null address is treated like an empty one and also opens about:blank.
  return uri && *uri ? uri : "about:blank";
}

// What WebKit tells of a navigation, and what the window knows of its own document.
NavigationFacts facts_of(WebKitNavigationAction* action, std::string_view url,
                         std::string_view main_document, bool main_frame_loading) {
  SoupMessageHeaders* headers =
      webkit_uri_request_get_http_headers(webkit_navigation_action_get_request(action));
  // Requests without headers, or without a Referer among them, report an empty referrer.
  const char* referrer = headers ? soup_message_headers_get_one(headers, "Referer") : nullptr;
  // Only whether Ctrl or Shift is held is passed on; which of the two is not, and other modifiers
  // are ignored.
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  return NavigationFacts{.url = url,
                         .link_click = webkit_navigation_action_get_navigation_type(action) ==
                                       WEBKIT_NAVIGATION_TYPE_LINK_CLICKED,
                         .mouse_button = webkit_navigation_action_get_mouse_button(action),
                         .ctrl_or_shift = (modifiers & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0,
                         .user_gesture = webkit_navigation_action_is_user_gesture(action) != FALSE,
                         .redirect = webkit_navigation_action_is_redirect(action) != FALSE,
                         .referrer = referrer ? referrer : "",
                         .main_document = main_document,
                         .main_frame_loading = main_frame_loading};
}

// The last release of a reply never answered sends WebKit's own empty answer, which must
// happen on the main thread; the answer functions holding it may end on any other.
struct ReplyRelease {
  // With a null context the callback goes to the default main context: called on the thread that
  // owns it, the unref runs at once; called from any other thread, it is queued there and runs on
  // the next loop iteration.
  void operator()(WebKitScriptMessageReply* reply) const {
    g_main_context_invoke(
        nullptr,
        [](gpointer held) {
          webkit_script_message_reply_unref(static_cast<WebKitScriptMessageReply*>(held));
          return G_SOURCE_REMOVE;
        },
        reply);
  }
};

// Deleters that let unique_ptr release these GLib and GDK objects on every path out of a scope.
struct UserScriptUnref {
  void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
};

struct EventFree {
  void operator()(GdkEvent* event) const { gdk_event_free(event); }
};

// A page's request carries no pointer event, but GTK grabs the pointer for a pop-up menu
// with the device and time of one; this stands in for it.
std::unique_ptr<GdkEvent, EventFree> stand_in_click(GdkWindow* window) {
  // gdk_event_free also drops the window reference taken below, so the g_object_ref here is
  // balanced when the event is freed.
  std::unique_ptr<GdkEvent, EventFree> event(gdk_event_new(GDK_BUTTON_PRESS));
  event->button.window = GDK_WINDOW(g_object_ref(window));
  // GDK_CURRENT_TIME stands for "now", since there is no real event time to copy.
  event->button.time = GDK_CURRENT_TIME;
  event->button.button = GDK_BUTTON_SECONDARY;
  // Without a pointer device the event carries none, and GTK gets no device from it.
  if (GdkDevice* pointer = pointer_of(window)) gdk_event_set_device(event.get(), pointer);
  return event;
}

}  // namespace

// Null for a null view, for a view whose window has been destroyed (its key is cleared then) and
// for any view this class did not build.
const WebWindow* window_of(WebKitWebView* web_view) {
  if (web_view == nullptr) return nullptr;
  return static_cast<const WebWindow*>(g_object_get_data(G_OBJECT(web_view), kWindowKey));
}

std::string label_of(WebKitWebView* web_view) {
  const WebWindow* window = window_of(web_view);
  // A view with no live window gets an empty label.
  return window ? window->label() : std::string();
}

WebWindow::WebWindow(WindowOptions options)
    : options_(std::move(options)), drop_target_([this](WindowEvent& event) { emit(event); }) {}

std::shared_ptr<WebWindow> WebWindow::create(WindowOptions options, WebKitWebContext* context) {
  base::assert_main_thread();
  // The shared_ptr must own the object before build: build connects signals and realizes and shows
  // widgets, any handler may reach emit, and emit calls shared_from_this, which needs an owner to
  // exist.
  std::shared_ptr<WebWindow> window(new WebWindow(std::move(options)));
  window->build(context);
  return window;
}

void WebWindow::build(WebKitWebContext* context) {
  // Steps run in this order: window and style, content manager and scripts, web view, box,
  // signals, realize, load, show.
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), options_.title.c_str());
  // The default size is in logical pixels and is taken as is from the options.
  gtk_window_set_default_size(GTK_WINDOW(window_), static_cast<gint>(options_.inner_size.width),
                              static_cast<gint>(options_.inner_size.height));
  // Not yet on any monitor: centred on the primary one, wherever the pointer is.
  if (options_.centred) (void)centre();
  // The window is painted in the same background colour the web view is given below, so both match
  // until the page paints.
  paint_background(window_, options_.background);
  if (options_.icon) {
    // The icon source is kept because set_overlay rebuilds the icon from it and fails without it;
    // the first icon has no overlay.
    icons_.emplace(*options_.icon);
    gtk_window_set_icon(GTK_WINDOW(window_), icons_->with(std::nullopt).get());
  }

  // The local GObjectPtr releases only its own reference; the web view built below keeps the
  // manager alive.
  GObjectPtr<WebKitUserContentManager> scripts(webkit_user_content_manager_new());
  for (const auto& script : options_.user_scripts) {
    // Each script is injected at document start, into the top frame only or into every frame as
    // its option says; the unique_ptr drops the local reference once the manager holds the script.
    const std::unique_ptr<WebKitUserScript, UserScriptUnref> user_script(
        webkit_user_script_new(script.source.c_str(),
                               script.top_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME
                                                     : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(scripts.get(), user_script.get());
  }
  // The handler is registered in the default script world (null); a page posting to
  // window.webkit.messageHandlers.zolva gets a promise that on_script_message's reply settles.
  webkit_user_content_manager_register_script_message_handler_with_reply(scripts.get(),
                                                                         kMessageChannel, nullptr);
  g_signal_connect(scripts.get(), "script-message-with-reply-received::zolva",
                   G_CALLBACK(&WebWindow::on_script_message), this);

  // web-context and user-content-manager are construct-only properties of WebKitWebView, so they
  // can only be set here through g_object_new.
  web_view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                           "user-content-manager", scripts.get(), nullptr));
  // Lets window_of find this object from the web view alone.
  g_object_set_data(G_OBJECT(web_view_), kWindowKey, this);
  const GdkRGBA background = rgba(options_.background);
  webkit_web_view_set_background_color(web_view_, &background);
  // Every request for a new window reaches the new-window policy, as on other platforms:
  // WebKit would drop those a script makes outside a user's gesture (after an await).
  webkit_settings_set_javascript_can_open_windows_automatically(
      webkit_web_view_get_settings(web_view_), TRUE);
  // The minimum size is set on the web view, and through it limits how small the window can be
  // made.
  gtk_widget_set_size_request(GTK_WIDGET(web_view_),
                              static_cast<gint>(options_.min_inner_size.width),
                              static_cast<gint>(options_.min_inner_size.height));
  // The box has no spacing; set_menu_bar packs the menu bar at its start, above the view packed at
  // its end.
  box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_end(GTK_BOX(box_), GTK_WIDGET(web_view_), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_), box_);
  gtk_widget_show(GTK_WIDGET(web_view_));
  gtk_widget_show(box_);

  // Signals are connected before realize and the first load, so the first configure, state and
  // load events already reach the handlers.
  connect_window_signals();
  connect_web_view_signals();
  // Realizing gives the window its GdkWindow even while hidden, which popup_menu, centre and the
  // position and frame queries need.
  gtk_widget_realize(window_);
  // The load starts whether or not the window is shown.
  webkit_web_view_load_uri(web_view_, options_.url.c_str());
  if (options_.visible) gtk_widget_show(window_);
}

WebWindow::~WebWindow() {
  // Runs when the last shared_ptr goes. If on_destroy ran first, it already did these steps and
  // nulled the pointers, so only these three calls repeat.
  drop_target_.detach();
  disconnect_settings();
  forget_menus();
  if (web_view_ != nullptr) {
    // The message handler was connected on the content manager, not on the view, so it needs its
    // own disconnect.
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(web_view_), this);
    g_object_set_data(G_OBJECT(web_view_), kWindowKey, nullptr);
  }
  if (window_ != nullptr) {
    // Handlers are removed before gtk_widget_destroy, so on_destroy does not run on an object in
    // mid-destruction and no destroyed event comes from this path.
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
  g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(&WebWindow::on_scale_changed), this);
  // The default settings object is shared by every window; each window connects its own handlers
  // there and removes them in disconnect_settings.
  if (GtkSettings* settings = gtk_settings_get_default()) {
    g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(&WebWindow::on_theme_changed),
                     this);
    g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme",
                     G_CALLBACK(&WebWindow::on_theme_changed), this);
  }
}

// The desktop's settings outlive every window.
void WebWindow::disconnect_settings() {
  if (GtkSettings* settings = gtk_settings_get_default()) {
    g_signal_handlers_disconnect_by_data(settings, this);
  }
}

// The pop-up menu is a top-level widget outside the window's tree, so it has to be destroyed on
// its own; std::exchange leaves popup_ null before destroy runs.
void WebWindow::forget_menus() {
  if (popup_ != nullptr) gtk_widget_destroy(std::exchange(popup_, nullptr));
  menu_bar_ = nullptr;  // a child of the window, destroyed with it
}

void WebWindow::connect_web_view_signals() {
  g_signal_connect(web_view_, "decide-policy", G_CALLBACK(&WebWindow::on_decide_policy), this);
  g_signal_connect(web_view_, "create", G_CALLBACK(&WebWindow::on_create), this);
  g_signal_connect(web_view_, "load-changed", G_CALLBACK(&WebWindow::on_load_changed), this);
  g_signal_connect(web_view_, "load-failed", G_CALLBACK(&WebWindow::on_load_failed), this);
  // Drops on the web view are what the drop target watches.
  drop_target_.attach(GTK_WIDGET(web_view_));
}

void WebWindow::emit(WindowEvent& event) {
  // With no handler, events are dropped, and no keep-alive reference is taken.
  if (!options_.on_event) return;
  // The handler may drop the last reference to this window.
  auto keep = shared_from_this();
  options_.on_event(event);
}

// --- changes -------------------------------------------------------------------------------

Result<void> WebWindow::show() {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  // Clearing the saved state makes the minimized and fullscreen queries read the live state_
  // again.
  hidden_state_.reset();
  gtk_widget_show(window_);
  return {};
}

Result<void> WebWindow::hide() {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  // Only the first hide of a visible window saves the state, so a second hide cannot overwrite the
  // saved state with that of a hidden window. While hidden, the minimized, maximized and
  // fullscreen queries answer from this saved copy.
  if (gtk_widget_get_visible(window_) && !hidden_state_) hidden_state_ = state_;
  gtk_widget_hide(window_);
  return {};
}

Result<void> WebWindow::focus() {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  gtk_window_present(GTK_WINDOW(window_));
  // Keyboard focus is also moved into the web view, so keys go to the page and not to the menu
  // bar.
  gtk_widget_grab_focus(GTK_WIDGET(web_view_));
  return {};
}

Result<void> WebWindow::unminimize() {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  gtk_window_deiconify(GTK_WINDOW(window_));
  return {};
}

Result<void> WebWindow::maximize() {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  gtk_window_maximize(GTK_WINDOW(window_));
  return {};
}

Result<void> WebWindow::unmaximize() {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  gtk_window_unmaximize(GTK_WINDOW(window_));
  return {};
}

Result<void> WebWindow::minimize() {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  gtk_window_iconify(GTK_WINDOW(window_));
  return {};
}

Result<void> WebWindow::set_fullscreen(bool on) {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  // The conditional operator here only picks which of the two calls to make.
  on ? gtk_window_fullscreen(GTK_WINDOW(window_)) : gtk_window_unfullscreen(GTK_WINDOW(window_));
  return {};
}

Result<void> WebWindow::set_decorations(bool on) {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  gtk_window_set_decorated(GTK_WINDOW(window_), on);
  return {};
}

Result<void> WebWindow::set_inner_size(Size physical) {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  const int scale = gtk_widget_get_scale_factor(window_);
  // Integer division truncates, e.g. 1001×601 physical at scale 2 becomes 500×300 logical.
  const Size logical{physical.width / static_cast<std::uint32_t>(scale),
                     physical.height / static_cast<std::uint32_t>(scale)};
  gtk_window_resize(GTK_WINDOW(window_), static_cast<gint>(logical.width),
                    static_cast<gint>(logical.height));
  // The requested size is kept until a configure event reports it, so that centre can use it
  // before GTK has applied the resize.
  requested_size_ = logical;
  return {};
}

Result<void> WebWindow::set_outer_position(Position physical) {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  const int scale = gtk_widget_get_scale_factor(window_);
  // The same truncation applies to positions; at scale 2 a physical x of -3 becomes -1.
  gtk_window_move(GTK_WINDOW(window_), physical.x / scale, physical.y / scale);
  return {};
}

Result<void> WebWindow::centre() {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  // A realized window centres on the monitor it is on, an unrealized one on the primary monitor,
  // and failing both on monitor 0; with no monitor at all this fails.
  GdkMonitor* monitor = gdk_window ? gdk_display_get_monitor_at_window(display, gdk_window)
                                   : gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return base::fail("no monitor to centre on");
  GdkRectangle area;
  // The work area leaves out panels and docks, so the window is centred in the space that windows
  // can use.
  gdk_monitor_get_workarea(monitor, &area);
  gint width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  const Size size{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
  // A size set by set_inner_size and not yet applied wins over the size GTK still reports.
  const Position at = centred_in(
      {{area.x, area.y},
       {static_cast<std::uint32_t>(area.width), static_cast<std::uint32_t>(area.height)}},
      requested_size_.value_or(size));
  gtk_window_move(GTK_WINDOW(window_), at.x, at.y);
  return {};
}

Result<void> WebWindow::set_overlay(const std::optional<Image>& overlay) {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  if (!icons_) return base::fail("the window has no icon");
  // The same icon again would only make the desktop fetch and redraw it.
  if (overlay == shown_overlay_) return {};
  // The icon is rebuilt from the kept source with the new overlay or, for nullopt, with none.
  gtk_window_set_icon(GTK_WINDOW(window_), icons_->with(overlay).get());
  // Saved only after the icon is set, for the equality check above.
  shown_overlay_ = overlay;
  return {};
}

Result<void> WebWindow::request_attention() {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  // The hint is cleared again in on_focus_in when the window gets focus.
  gtk_window_set_urgency_hint(GTK_WINDOW(window_), TRUE);
  return {};
}

Result<void> WebWindow::close() {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  // Destroy runs on_destroy at once, which nulls window_ and emits destroyed; no close_requested
  // event is emitted on this path, and no handler can prevent the close.
  gtk_widget_destroy(window_);
  return {};
}

Result<void> WebWindow::toggle_devtools() {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  // Developer extras are switched on at the first toggle and never switched off again.
  webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(web_view_), TRUE);
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(web_view_);
  // The inspector has a web view of its own only while it is shown.
  if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
  return {};
}

Result<void> WebWindow::run_editing_command(EditingCommand command) {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  webkit_web_view_execute_editing_command(web_view_, editing_command_name(command));
  return {};
}

Result<void> WebWindow::set_menu_bar(std::vector<MenuEntry> menu, MenuChosen chosen) {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  // The old menu bar goes first, so an empty menu simply removes the bar.
  if (menu_bar_ != nullptr) gtk_widget_destroy(std::exchange(menu_bar_, nullptr));
  if (menu.empty()) return {};
  menu_bar_ = gtk_menu_bar_new();
  fill_menu_shell(GTK_MENU_SHELL(menu_bar_), menu, std::move(chosen));
  // Packed at the box's start, the bar sits above the web view.
  gtk_box_pack_start(GTK_BOX(box_), menu_bar_, FALSE, FALSE, 0);
  gtk_widget_show_all(menu_bar_);
  return {};
}

Result<void> WebWindow::popup_menu(std::vector<MenuEntry> menu, std::optional<Position> at,
                                   MenuChosen chosen) {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  if (gdk_window == nullptr) return base::fail("the window is not realized");
  // Any earlier pop-up is destroyed before the new one replaces it.
  if (popup_ != nullptr) gtk_widget_destroy(popup_);
  popup_ = gtk_menu_new();
  fill_menu_shell(GTK_MENU_SHELL(popup_), menu, std::move(chosen));
  gtk_widget_show_all(popup_);
  const int scale = gtk_widget_get_scale_factor(window_);
  const GdkRectangle rect =
      at ? GdkRectangle{at->x / scale, at->y / scale, 1, 1} : pointer_rect(gdk_window);
  const auto trigger = stand_in_click(gdk_window);
  gtk_menu_popup_at_rect(GTK_MENU(popup_), gdk_window, &rect, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, trigger.get());
  return {};
}

// --- queries -------------------------------------------------------------------------------

Result<bool> WebWindow::is_visible() const {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  return gtk_widget_get_visible(window_) != FALSE;
}

Result<bool> WebWindow::is_focused() const {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  return gtk_window_has_toplevel_focus(GTK_WINDOW(window_)) != FALSE;
}

Result<bool> WebWindow::is_minimized() const {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  // Uses the state saved at hide while hidden, otherwise the last state from on_window_state.
  return (hidden_state_.value_or(state_) & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

Result<bool> WebWindow::is_maximized() const {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  // Only while hidden does this read saved bits; otherwise GTK's own maximized flag is asked, not
  // state_.
  if (hidden_state_) return (*hidden_state_ & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  return gtk_window_is_maximized(GTK_WINDOW(window_)) != FALSE;
}

Result<bool> WebWindow::is_fullscreen() const {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  return (hidden_state_.value_or(state_) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

Result<bool> WebWindow::is_decorated() const {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  return gtk_window_get_decorated(GTK_WINDOW(window_)) != FALSE;
}

Result<Size> WebWindow::inner_size() const {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  gint width = 0, height = 0;
  // GTK reports the logical size of the client area without decorations; multiplied by the scale
  // it is physical.
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  const int scale = gtk_widget_get_scale_factor(window_);
  return Size{scaled(static_cast<std::uint32_t>(width), scale),
              scaled(static_cast<std::uint32_t>(height), scale)};
}

Result<Size> WebWindow::outer_size() const {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  if (gdk_window == nullptr) return base::fail("the window is not realized");
  GdkRectangle frame;
  // The frame extents include the window manager's decorations, so this differs from inner_size by
  // the frame.
  gdk_window_get_frame_extents(gdk_window, &frame);
  const int scale = gtk_widget_get_scale_factor(window_);
  return Size{scaled(static_cast<std::uint32_t>(frame.width), scale),
              scaled(static_cast<std::uint32_t>(frame.height), scale)};
}

Result<Position> WebWindow::inner_position() const {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  if (gdk_window == nullptr) return base::fail("the window is not realized");
  gint x = 0, y = 0;
  // gdk_window_get_origin gives the client area's top-left in root-window coordinates.
  gdk_window_get_origin(gdk_window, &x, &y);
  const int scale = gtk_widget_get_scale_factor(window_);
  return Position{scaled(x, scale), scaled(y, scale)};
}

Result<Rect> WebWindow::webview_bounds() const {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  GtkWidget* view = GTK_WIDGET(web_view_);
  gint x = 0, y = 0;
  // If the view cannot be placed in the window (e.g. before it has an allocation), the offset is
  // taken as 0,0.
  if (!gtk_widget_translate_coordinates(view, window_, 0, 0, &x, &y)) x = y = 0;
  const int scale = gtk_widget_get_scale_factor(window_);
  return Rect{{scaled(x, scale), scaled(y, scale)},
              {scaled(static_cast<std::uint32_t>(gtk_widget_get_allocated_width(view)), scale),
               scaled(static_cast<std::uint32_t>(gtk_widget_get_allocated_height(view)), scale)}};
}

Result<std::string> WebWindow::title() const {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  const char* title = gtk_window_get_title(GTK_WINDOW(window_));
  return std::string(title ? title : "");
}

// GTK knows no separate maximize or minimize switch: a window that can be resized can be
// maximized, and every window can be minimized.
Result<WindowTraits> WebWindow::traits() const {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  const bool resizable = gtk_window_get_resizable(GTK_WINDOW(window_)) != FALSE;
  return WindowTraits{.resizable = resizable,
                      .maximizable = resizable,
                      .minimizable = true,
                      .closable = gtk_window_get_deletable(GTK_WINDOW(window_)) != FALSE,
                      .enabled = gtk_widget_get_sensitive(window_) != FALSE,
                      .always_on_top = (state_ & GDK_WINDOW_STATE_ABOVE) != 0};
}

Result<Position> WebWindow::outer_position() const {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  if (gdk_window == nullptr) return base::fail("the window is not realized");
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk_window, &frame);
  const int scale = gtk_widget_get_scale_factor(window_);
  return Position{scaled(frame.x, scale), scaled(frame.y, scale)};
}

Result<double> WebWindow::scale_factor() const {
  base::assert_main_thread();
  if (window_ == nullptr) return closed();
  return static_cast<double>(gtk_widget_get_scale_factor(window_));
}

std::string WebWindow::url() const {
  base::assert_main_thread();
  // Empty until the first load commits; it answers even after the window is closed.
  return committed_url_;
}

void WebWindow::evaluate_script(const std::string& source) {
  base::assert_main_thread();
  if (web_view_ == nullptr) return;
  // Fire and forget: no callback is given, so the result and any script error are dropped, and
  // after destroy (null view) nothing runs.
  webkit_web_view_evaluate_javascript(web_view_, source.c_str(), static_cast<gssize>(source.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

// --- signals -------------------------------------------------------------------------------

gboolean WebWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  WindowEvent request = make_event(WindowEventKind::close_requested);
  from(self)->emit(request);
  // TRUE stops GTK's default handling, which would destroy the window.
  return request.prevent_close ? TRUE : FALSE;
}

gboolean WebWindow::on_configure(GtkWidget*, GdkEventConfigure* configure, gpointer self) {
  WebWindow& window = *from(self);
  // Before the window is realized outer_position fails and no moved event is sent; after that only
  // a changed position is sent.
  if (auto position = window.outer_position(); position && !(*position == window.last_position_)) {
    window.last_position_ = *position;
    window.emit(make_event(WindowEventKind::moved, *position));
  }
  const int scale = gtk_widget_get_scale_factor(window.window_);
  // configure reports logical sizes, the same unit requested_size_ holds, so a match means the
  // requested resize has landed.
  if (window.requested_size_ &&
      window.requested_size_->width == static_cast<std::uint32_t>(configure->width) &&
      window.requested_size_->height == static_cast<std::uint32_t>(configure->height)) {
    window.requested_size_.reset();
  }
  const Size size{scaled(static_cast<std::uint32_t>(configure->width), scale),
                  scaled(static_cast<std::uint32_t>(configure->height), scale)};
  // resized is sent only when the physical size really changed, not for every configure event,
  // e.g. not for a pure move.
  if (!(size == window.last_size_)) {
    window.last_size_ = size;
    window.emit(make_event(WindowEventKind::resized, {}, size));
  }
  return FALSE;
}

gboolean WebWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  // The full state bit set is stored; the queries and traits mask out the bits they need.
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
  // Keeps the object alive through every step below, even if the destroyed handler drops the last
  // outside reference.
  auto keep = window.shared_from_this();
  window.drop_target_.detach();
  window.disconnect_settings();
  window.forget_menus();
  // The web view may outlive its window while WebKit still holds it: nothing of it may
  // call back into this object or lead to it.
  if (window.web_view_ != nullptr) {
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(window.web_view_),
                                         &window);
    g_signal_handlers_disconnect_by_data(window.web_view_, &window);
    g_object_set_data(G_OBJECT(window.web_view_), kWindowKey, nullptr);
  }
  // From here on every change and query answers closed(), and evaluate_script does nothing.
  window.window_ = nullptr;
  window.box_ = nullptr;
  window.web_view_ = nullptr;
  window.emit(make_event(WindowEventKind::destroyed));
}

void WebWindow::on_scale_changed(GObject*, GParamSpec*, gpointer self) {
  from(self)->emit(make_event(WindowEventKind::scale_changed));
}

void WebWindow::on_theme_changed(GObject*, GParamSpec*, gpointer self) {
  from(self)->emit(make_event(WindowEventKind::theme_changed));
}

void WebWindow::on_load_changed(WebKitWebView* web_view, WebKitLoadEvent load, gpointer self) {
  WebWindow& window = *from(self);
  // True from a start or redirect until the load commits or finishes; the navigation route reads
  // it.
  window.main_frame_loading_ = load == WEBKIT_LOAD_STARTED || load == WEBKIT_LOAD_REDIRECTED;
  if (load == WEBKIT_LOAD_STARTED) {
    window.emit(make_event(WindowEventKind::page_load_started));
  } else if (load == WEBKIT_LOAD_COMMITTED) {
    // From here on the web view's address may name a load that has not committed yet (a
    // redirect, a new navigation): what the shown document says is judged by this one.
    const char* uri = webkit_web_view_get_uri(web_view);
    // Only a commit updates the address that url() and script messages report.
    window.committed_url_ = uri ? uri : "";
    window.emit(make_event(WindowEventKind::page_load_committed));
  }
}

gboolean WebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self) {
  WebWindow& window = *from(self);
  const auto& handlers = window.options_.handlers;
  // Response decisions come after a navigation was let through to be judged at its response.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    return window.judge_response(WEBKIT_RESPONSE_POLICY_DECISION(decision));
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  // WebKit never opens a window of its own from here: the address goes to the handler, if any, and
  // the request is ignored.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    if (handlers.new_window) handlers.new_window(new_window_url(action));
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string url = uri ? uri : "";
  switch (
      navigation_route(facts_of(action, url, window.committed_url_, window.main_frame_loading_))) {
    case NavigationRoute::new_window:
      if (handlers.new_window) handlers.new_window(url);
      webkit_policy_decision_ignore(decision);
      break;
    case NavigationRoute::judge_at_response:
      webkit_policy_decision_use(decision);
      break;
    case NavigationRoute::judge_now:
      // Without a navigation handler every such navigation goes ahead.
      if (handlers.navigation && handlers.navigation(url) == NavigationDecision::cancel) {
        webkit_policy_decision_ignore(decision);
      } else {
        webkit_policy_decision_use(decision);
      }
      break;
  }
  // TRUE tells WebKit the decision was made here on every path.
  return TRUE;
}

// Frames' documents load as they come; the window's own passes the navigation policy.
gboolean WebWindow::judge_response(WebKitResponsePolicyDecision* response) {
  const auto& navigation = options_.handlers.navigation;
  // Returning FALSE leaves the decision to WebKit's default, for frames and for windows without a
  // navigation handler.
  if (!navigation || !webkit_response_policy_decision_is_main_frame_main_resource(response)) {
    return FALSE;
  }
  const char* uri =
      webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
  // Allowed, WebKit shows the document or downloads it as it would anyway.
  if (navigation(uri ? uri : "") == NavigationDecision::allow) return FALSE;
  // A refused main document is ignored, and the current page stays.
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(response));
  return TRUE;
}

// A load of the window's own that failed before its response could be judged (a site out of
// reach, a certificate refused) passes the navigation policy all the same: an outside address
// goes to the default handler, and the page stays, with no error page in its place.
gboolean WebWindow::on_load_failed(WebKitWebView*, WebKitLoadEvent load, gchar* failing_uri,
                                   GError* error, gpointer self) {
  const auto& navigation = from(self)->options_.handlers.navigation;
  // Loads stopped on purpose (by the policy, by a new navigation) were judged already.
  if (!navigation || load == WEBKIT_LOAD_COMMITTED || error->domain == WEBKIT_POLICY_ERROR ||
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
    return FALSE;
  }
  // TRUE, given only for cancel, stops WebKit from putting its error page in place of the current
  // one.
  return navigation(failing_uri ? failing_uri : "") == NavigationDecision::cancel;
}

GtkWidget* WebWindow::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  // Scripted window.open() that bypassed the policy check: same answer, and the page gets
  // no window object.
  const auto& handlers = from(self)->options_.handlers;
  if (handlers.new_window) handlers.new_window(new_window_url(action));
  // Returning null refuses WebKit a new web view.
  return nullptr;
}

gboolean WebWindow::on_script_message(WebKitUserContentManager*, JSCValue* value,
                                      WebKitScriptMessageReply* reply, gpointer self) {
  WebWindow& window = *from(self);
  // Without a handler the message is left unhandled.
  if (!window.options_.handlers.script_message) return FALSE;
  if (!window.reply_context_) {
    // The JavaScript context of the first message is kept and used to build every later answer's
    // value.
    window.reply_context_ = GObjectPtr<JSCContext>::share(jsc_value_get_context(value));
  }
  const GCharPtr text(jsc_value_to_string(value));
  // The message carries the committed address at the moment it arrived, not the view's current
  // one.
  ScriptMessage message{text ? text.get() : "", window.url(), {}};
  // The extra reference belongs to the answer function and its copies; ReplyRelease drops it on
  // the main thread, whichever copy is destroyed last.
  std::shared_ptr<WebKitScriptMessageReply> held(webkit_script_message_reply_ref(reply),
                                                 ReplyRelease{});
  // The weak pointer keeps the answer function from holding the window alive; once the window is
  // gone the answer is dropped, and the last release sends WebKit's empty answer.
  message.reply = [window = window.weak_from_this(), held](const std::string& answer) {
    const auto shown = window.lock();
    if (!shown || !shown->reply_context_) return;
    GObjectPtr<JSCValue> answered(
        jsc_value_new_string(shown->reply_context_.get(), answer.c_str()));
    // The answer reaches the page as a string value that settles its promise.
    webkit_script_message_reply_return_value(held.get(), answered.get());
  };
  window.options_.handlers.script_message(std::move(message));
  // TRUE tells WebKit the reply is handled here and will be answered later.
  return TRUE;
}

}  // namespace zolva::platform::gtk
