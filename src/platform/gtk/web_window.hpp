#pragma once
// A GTK window holding one WebKit web view.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gtk/drop_target.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/pixbuf.hpp"
#include "platform/platform.hpp"

namespace zolva::platform::gtk {

class WebWindow final : public Window, public std::enable_shared_from_this<WebWindow> {
 public:
  // Main thread. `context` carries the schemes and the browser profile.
  static std::shared_ptr<WebWindow> create(WindowOptions options, WebKitWebContext* context);
  ~WebWindow() override;

  const std::string& label() const override { return options_.label; }

  Result<void> show() override;
  Result<void> hide() override;
  Result<void> focus() override;
  Result<void> unminimize() override;
  Result<void> maximize() override;
  Result<void> unmaximize() override;
  Result<void> minimize() override;
  Result<void> set_fullscreen(bool on) override;
  Result<void> set_decorations(bool on) override;
  Result<void> set_inner_size(Size physical) override;
  Result<void> set_outer_position(Position physical) override;
  Result<void> centre() override;
  Result<void> set_overlay(const std::optional<Image>& overlay) override;
  Result<void> request_attention() override;
  Result<void> close() override;
  Result<void> toggle_devtools() override;
  Result<void> run_editing_command(EditingCommand command) override;
  Result<void> set_menu_bar(std::vector<MenuEntry> menu, MenuChosen chosen) override;
  Result<void> popup_menu(std::vector<MenuEntry> menu, std::optional<Position> at,
                          MenuChosen chosen) override;

  Result<bool> is_visible() const override;
  Result<bool> is_focused() const override;
  Result<bool> is_minimized() const override;
  Result<bool> is_maximized() const override;
  Result<bool> is_fullscreen() const override;
  Result<bool> is_decorated() const override;
  Result<Size> inner_size() const override;
  Result<Size> outer_size() const override;
  Result<Position> inner_position() const override;
  Result<Position> outer_position() const override;
  Result<Rect> webview_bounds() const override;
  Result<std::string> title() const override;
  Result<WindowTraits> traits() const override;
  Result<double> scale_factor() const override;
  std::string url() const override;

  void evaluate_script(const std::string& source) override;

  const WebViewHandlers& handlers() const { return options_.handlers; }

 private:
  explicit WebWindow(WindowOptions options);
  void build(WebKitWebContext* context);
  void connect_window_signals();
  void connect_web_view_signals();
  void disconnect_settings();
  void forget_menus();
  void emit(WindowEvent& event);
  void emit(WindowEvent&& event) { emit(event); }
  gboolean judge_response(WebKitResponsePolicyDecision* response);

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState*, gpointer self);
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static void on_scale_changed(GObject*, GParamSpec*, gpointer self);
  static void on_theme_changed(GObject*, GParamSpec*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError*,
                                 gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                   gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*,
                                    gpointer self);

  WindowOptions options_;
  GtkWidget* window_ = nullptr;  // owned by GTK until destroyed
  GtkWidget* box_ = nullptr;     // the menu bar above the web view
  WebKitWebView* web_view_ = nullptr;
  GtkWidget* menu_bar_ = nullptr;
  GtkWidget* popup_ = nullptr;  // the last pop-up menu; ours to destroy
  GdkWindowState state_ = GdkWindowState(0);
  // The state when the page was hidden: window managers forget it for unmapped windows,
  // and the window state saved at the end must not.
  std::optional<GdkWindowState> hidden_state_;
  // A size asked for but not applied yet: GTK reports the old one until the next configure.
  std::optional<Size> requested_size_;
  // A new document is loading and has not committed: the navigation policy tells the
  // window's own navigations from its frames' by it and by committed_url_.
  bool main_frame_loading_ = false;
  Position last_position_{};
  Size last_size_{};
  std::optional<OverlaidIcons> icons_;  // none when the window has no icon
  std::optional<Image> shown_overlay_;
  DropTarget drop_target_;
  // The address of the document shown, as committed: messages are judged by it.
  std::string committed_url_;
  // The script context answers to messages are made in; WebKit's own, shared by messages.
  GObjectPtr<JSCContext> reply_context_;
};

// The window holding `web_view`, or null when it is not one of ours.
const WebWindow* window_of(WebKitWebView* web_view);

// The label of the window holding `web_view`, or "" when it is not one of ours.
std::string label_of(WebKitWebView* web_view);

}  // namespace zolva::platform::gtk
