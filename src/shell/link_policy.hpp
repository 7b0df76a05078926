#pragma once
// The windows show only the program's own pages and the service's; other web, mail and
// telephone addresses go to the system's default handler.
#include <string>

#include "base/url.hpp"
#include "framework/app.hpp"
#include "platform/window.hpp"

namespace zolva::shell {

// Whether `url` stays in the program's windows. No effects.
bool is_internal_url(const base::Url& url);

// Main thread: hands http, https, mailto and tel addresses, whole, to the default
// handler; any other scheme does nothing. Failures are ignored.
void open_external(framework::App& app, const base::Url& url);

// Main thread, inside the web view's event: allow internal addresses; hand the rest on.
platform::NavigationDecision handle_navigation(framework::App& app, const std::string& address);

// Main thread, inside the web view's event: an internal address opens in a pop-up built
// by a worker thread; the rest is handed on. The web view itself never opens a window.
void handle_new_window(framework::App& app, const std::string& address);

}  // namespace zolva::shell
