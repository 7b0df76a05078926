#include "platform/gtk/navigation_route.hpp"

#include "base/url.hpp"

namespace zolva::platform::gtk {

namespace {

constexpr unsigned kMiddleButton = 2;

bool is_web(const base::Result<base::Url>& url) {
  return url && (url->scheme == "http" || url->scheme == "https");
}

// A document of another origin than the window's started it: a frame's. The window's own
// documents never send another origin; a missing Referer proves nothing.
bool started_elsewhere(std::string_view referrer, std::string_view main_document) {
  const auto from = base::parse_url(referrer);
  const auto main = base::parse_url(main_document);
  return from && main && from->origin() != main->origin();
}

}  // namespace

NavigationRoute navigation_route(const NavigationFacts& facts) {
  if (facts.link_click && (facts.mouse_button == kMiddleButton || facts.ctrl_or_shift)) {
    return NavigationRoute::new_window;
  }
  // Only web addresses get a response to be judged at.
  if (!is_web(base::parse_url(facts.url))) return NavigationRoute::judge_now;
  // A frame redirects only while the window's document stands; the window's own load, while
  // it has not committed.
  if (facts.redirect) {
    return facts.main_frame_loading ? NavigationRoute::judge_now
                                    : NavigationRoute::judge_at_response;
  }
  // What the user starts in the window's document goes nowhere before it is judged. What a
  // script starts on its own, the page could have requested itself.
  if (facts.user_gesture && !started_elsewhere(facts.referrer, facts.main_document)) {
    return NavigationRoute::judge_now;
  }
  return NavigationRoute::judge_at_response;
}

}  // namespace zolva::platform::gtk
