#pragma once
// Windows and their web views, as the rest of the program sees them. Plain C++ types:
// a backend implements them, tests put recording fakes in their place.
//
// Threads: call every member on the main thread; callbacks arrive there too.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "base/rgba_image.hpp"
#include "platform/menu.hpp"

namespace zolva::platform {

using base::Result;

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Position {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

struct Rect {
  Position position;
  Size size;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A display; `rect` is in physical pixels of the virtual screen.
struct Monitor {
  std::string name;
  Rect rect;
  Rect work_area;
  double scale_factor = 1.0;
};

struct Colour {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 0xFF;
};

using Image = base::RgbaImage;

struct Header {
  std::string name;
  std::string value;
};

// A request for one of the program's own URI schemes.
struct SchemeRequest {
  std::string uri;
  std::string method;
  std::vector<Header> headers;
  std::vector<std::uint8_t> body;
  std::string window_label;  // the window whose web view asked
};

struct SchemeResponse {
  int status = 200;
  std::vector<Header> headers;
  std::vector<std::uint8_t> body;
};

// Called exactly once per request, from any thread.
using SchemeResponder = std::function<void(SchemeResponse)>;
using SchemeHandler = std::function<void(SchemeRequest, SchemeResponder)>;

// A script run at the start of every document, before the document's own scripts.
struct UserScript {
  std::string source;
  bool top_frame_only = true;
};

enum class NavigationDecision { allow, cancel };

struct DownloadStart {
  std::string url;
  std::string proposed_path;  // may be empty when the web view proposes nothing
};

struct DownloadEnd {
  std::string url;
  std::optional<std::string> path;
  bool success = false;
};

// A message a page posted to the web view's native message channel.
struct ScriptMessage {
  std::string text;
  // The address of the document the web view shows: its last committed load, never a load
  // still pending. Empty before the first document.
  std::string page_url;
  // Answers this one message: the text reaches the document that posted it, and nothing
  // when that document is gone. Main thread, at most once; a message never answered gets
  // no answer at all.
  std::function<void(const std::string& answer)> reply;
};

// What a web view asks of the program; each member may be left empty.
struct WebViewHandlers {
  std::function<NavigationDecision(const std::string& url)> navigation;
  // The web view never opens a window itself: every request is refused after this call.
  std::function<void(const std::string& url)> new_window;
  // Answers the destination path; the proposed one to keep it.
  std::function<std::string(const DownloadStart&)> download_started;
  std::function<void(const DownloadEnd&)> download_finished;
  std::function<void(ScriptMessage)> script_message;
};

enum class WindowEventKind {
  close_requested,
  destroyed,
  moved,
  resized,
  focused,
  blurred,
  scale_changed,
  theme_changed,
  // The web view began loading a new document; the current one may still stay, as when
  // the load turns into a download.
  page_load_started,
  // The new document replaced the one before.
  page_load_committed,
  // Something dragged came over the web view, moved there, was dropped on it or went away
  // again.
  drag_entered,
  drag_over,
  drag_dropped,
  drag_left,
};

struct WindowEvent {
  WindowEventKind kind;
  // moved: the new outer position; drag_entered, drag_over, drag_dropped: the pointer,
  // relative to the web view. Physical.
  Position position;
  Size size;                   // resized: the new inner size (physical)
  bool prevent_close = false;  // close_requested: set to keep the window
  // drag_entered, drag_dropped: the local files dragged, none when the drag carries no files.
  std::vector<std::filesystem::path> paths;
};

struct WindowOptions {
  std::string label;
  std::string title;
  std::string url;
  Size inner_size;      // logical pixels
  Size min_inner_size;  // logical pixels
  bool visible = false;
  bool centred = true;  // on the primary monitor's work area, wherever the pointer is
  Colour background;
  std::optional<Image> icon;
  std::filesystem::path profile_folder;  // browser data shared by every web view using it
  std::vector<UserScript> user_scripts;
  WebViewHandlers handlers;
  std::function<void(WindowEvent&)> on_event;
};

enum class Theme { light, dark };

// What the user may do with a window; what a desktop does not say reads as allowed.
struct WindowTraits {
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool enabled = true;
  bool always_on_top = false;
};

enum class EditingCommand { cut, copy, paste, select_all, undo, redo };

// A top-level window holding one web view. Queries and changes fail with the
// platform's text when the window is gone. The members with a body are what pages may ask
// for; a window that cannot do them says so.
class Window {
 public:
  virtual ~Window() = default;

  virtual const std::string& label() const = 0;

  virtual Result<void> show() = 0;
  virtual Result<void> hide() = 0;
  virtual Result<void> focus() = 0;
  virtual Result<void> unminimize() = 0;
  virtual Result<void> maximize() = 0;
  virtual Result<void> unmaximize() { return unsupported(); }
  virtual Result<void> minimize() { return unsupported(); }
  virtual Result<void> set_fullscreen(bool on) = 0;
  virtual Result<void> set_decorations(bool on) = 0;
  virtual Result<void> set_inner_size(Size physical) = 0;
  virtual Result<void> set_outer_position(Position physical) = 0;
  // On the work area of the monitor the window is on.
  virtual Result<void> centre() = 0;
  // Draws `overlay` over the window icon's lower-right corner; none removes it.
  virtual Result<void> set_overlay(const std::optional<Image>& overlay) = 0;
  // Marks the window as wanting attention until it gains the focus.
  virtual Result<void> request_attention() = 0;
  virtual Result<void> close() = 0;
  // Opens the web view's developer tools, or closes them when they are open.
  virtual Result<void> toggle_devtools() { return unsupported(); }
  // Runs an editing command in the web view's focused element.
  virtual Result<void> run_editing_command(EditingCommand) { return unsupported(); }
  // The menu bar above the web view; an empty menu removes it. `chosen` gets the entries
  // the user picks, after the menu has closed.
  virtual Result<void> set_menu_bar(std::vector<MenuEntry>, MenuChosen) { return unsupported(); }
  // Shows `menu` at `at` (physical, in the client area) or, with none, at the pointer.
  virtual Result<void> popup_menu(std::vector<MenuEntry>, std::optional<Position>, MenuChosen) {
    return unsupported();
  }

  virtual Result<bool> is_visible() const = 0;
  virtual Result<bool> is_focused() const = 0;
  virtual Result<bool> is_minimized() const = 0;
  virtual Result<bool> is_maximized() const = 0;
  virtual Result<bool> is_fullscreen() const = 0;
  virtual Result<bool> is_decorated() const = 0;
  virtual Result<Size> inner_size() const = 0;  // physical
  // Physical, with the frame.
  virtual Result<Size> outer_size() const { return unsupported(); }
  // Physical, of the client area.
  virtual Result<Position> inner_position() const { return unsupported(); }
  virtual Result<Position> outer_position() const = 0;  // physical
  // The web view inside the client area, physical.
  virtual Result<Rect> webview_bounds() const { return unsupported(); }
  virtual Result<std::string> title() const { return unsupported(); }
  virtual Result<WindowTraits> traits() const { return unsupported(); }
  virtual Result<double> scale_factor() const = 0;
  // The address of the document shown: its last committed load, never one still pending.
  virtual std::string url() const = 0;

  // Runs a script in the web view's current top-level document.
  virtual void evaluate_script(const std::string& source) = 0;

 protected:
  static std::unexpected<base::Error> unsupported() {
    return base::fail("this window cannot do that here");
  }
};

}  // namespace zolva::platform
