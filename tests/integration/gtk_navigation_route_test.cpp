// Which navigations the window judges before their request, which it leaves to their
// response, and which are requests for a new window.
#include "platform/gtk/navigation_route.hpp"

#include <gtest/gtest.h>

namespace zolva::platform::gtk {
namespace {

constexpr char kPage[] = "https://localhost/termin";
// A page of another origin, used as the target of most cases.
constexpr char kOutside[] = "https://pagesa.example/3ds";

// A user's left click on a link of the window's page.
NavigationFacts click(std::string_view url) {
  // Left button and user gesture set, with a Referer of the page's own origin: the plain click
  // that the cases below vary one field at a time.
  return NavigationFacts{.url = url,
                         .link_click = true,
                         .mouse_button = 1,
                         .user_gesture = true,
                         .referrer = "https://localhost/",
                         .main_document = kPage};
}

// A load no user started, as a frame's first one or a script's.
NavigationFacts scripted(std::string_view url) {
  // Leaves link_click, user_gesture and the mouse button at their defaults, so nothing marks the
  // load as the user's.
  return NavigationFacts{.url = url, .referrer = "https://localhost/", .main_document = kPage};
}

template <class Change>
NavigationFacts with(NavigationFacts facts, Change change) {
  change(facts);
  return facts;
}

TEST(NavigationRoute, EachNavigationGoesItsWay) {
  using enum NavigationRoute;
  const struct {
    const char* what;
    NavigationFacts facts;
    NavigationRoute expected;
  } cases[] = {
      {"a click on a link", click(kOutside), judge_now},
      {"a click on a mail link", click("mailto:info@example.org"), judge_now},
      {"Ctrl-click", with(click(kOutside), [](auto& f) { f.ctrl_or_shift = true; }), new_window},
      {"middle click", with(click("/popup"), [](auto& f) { f.mouse_button = 2; }), new_window},
      {"a form the user sends", with(click(kOutside), [](auto& f) { f.link_click = false; }),
       judge_now},
      {"a click without a Referer", with(click(kOutside), [](auto& f) { f.referrer = ""; }),
       judge_now},
      {"a click in a frame of another site",
       with(click(kOutside), [](auto& f) { f.referrer = "https://pagesa.example/"; }),
       judge_at_response},
      {"a click in a frame of the same host on another port",
       with(click(kOutside), [](auto& f) { f.referrer = "https://localhost:8443/"; }),
       judge_at_response},
      {"a frame's first load, or a script's", scripted(kOutside), judge_at_response},
      {"a script's load of a mail address", scripted("mailto:info@example.org"), judge_now},
      {"a script's load of the program's own page", scripted("zolva://localhost/index.html"),
       judge_now},
      {"a redirect of the window's loading document",
       with(scripted(kOutside),
            [](auto& f) {
              f.redirect = true;
              f.main_frame_loading = true;
            }),
       judge_now},
      {"a redirect while the window's document stands: a frame's",
       with(scripted(kOutside), [](auto& f) { f.redirect = true; }), judge_at_response},
      {"a redirect after a user's click in a frame",
       with(click(kOutside), [](auto& f) { f.redirect = true; }), judge_at_response},
  };
  for (const auto& c : cases) {
    // Prints the case's description so a failure names which navigation went the wrong way.
    EXPECT_EQ(navigation_route(c.facts), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace zolva::platform::gtk
