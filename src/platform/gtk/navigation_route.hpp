#pragma once
// Which way a navigation of a web view goes before its load starts.
//
// WebKitGTK does not say at that point which frame a navigation is for; only the response
// does. The window's own documents must never leave the program's pages, and a request the
// user or a redirect of the window started must not reach an outside site first; frames of
// other sites (a captcha, a map, a payment form) load as in a browser. So a navigation is
// judged at once when, as far as can be known, it is the window's own, and any other goes
// ahead and is judged at its response, where the window's own is told apart.
//
// Threads: any; no effects.
#include <string_view>

namespace zolva::platform::gtk {

enum class NavigationRoute {
  new_window,         // a link opened with Ctrl, Shift or the middle button
  judge_now,          // before the request is made
  judge_at_response,  // the load goes ahead; the window's own is judged at its response
};

struct NavigationFacts {
  std::string_view url;
  bool link_click = false;
  unsigned mouse_button = 0;  // 1 left, 2 middle, 3 right; 0 for none
  bool ctrl_or_shift = false;
  bool user_gesture = false;
  bool redirect = false;
  std::string_view referrer;       // the request's Referer header; empty when it has none
  std::string_view main_document;  // the window's document, as committed
  // The window has started loading a new document that has not committed yet.
  bool main_frame_loading = false;
};

NavigationRoute navigation_route(const NavigationFacts& facts);

}  // namespace zolva::platform::gtk
