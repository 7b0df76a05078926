#include "shell/link_policy.hpp"

#include <array>
#include <system_error>
#include <thread>

#include "base/main_thread.hpp"
#include "config/build_settings.hpp"
#include "config/own_origin.hpp"
#include "shell/windows.hpp"

namespace zolva::shell {

namespace {

bool is_one_of(std::string_view value, std::initializer_list<std::string_view> choices) {
  for (auto choice : choices) {
    if (value == choice) return true;
  }
  return false;
}

bool is_internal_host(std::string_view host) {
  const std::string www_service = "www." + std::string(config::SERVICE_HOST);
  return is_one_of(host,
                   {config::OWN_HOST, config::SERVICE_HOST, www_service, "127.0.0.1", "localhost"});
}

}  // namespace

bool is_internal_url(const base::Url& url) {
  if (is_one_of(url.scheme, {"data", "blob", "asset", "about", config::OWN_SCHEME})) return true;
  if (is_one_of(url.scheme, {"http", "https"})) return url.host && is_internal_host(*url.host);
  return false;
}

void open_external(framework::App& app, const base::Url& url) {
  base::assert_main_thread();
  if (is_one_of(url.scheme, {"http", "https", "mailto", "tel"})) {
    (void)app.platform().open_uri(url.href());
  }
}

platform::NavigationDecision handle_navigation(framework::App& app, const std::string& address) {
  base::assert_main_thread();
  auto url = base::parse_url(address);
  // An address that fails to parse is cancelled without being handed on.
  if (url && is_internal_url(*url)) return platform::NavigationDecision::allow;
  if (url) open_external(app, *url);
  return platform::NavigationDecision::cancel;
}

void handle_new_window(framework::App& app, const std::string& address) {
  base::assert_main_thread();
  auto url = base::parse_url(address);
  if (!url) return;
  if (!is_internal_url(*url)) {
    open_external(app, *url);
    return;
  }
  try {
    // The thread holds a reference to `app`, so `app` must outlive the pop-up's construction.
    std::thread(&open_popup_window, std::ref(app), url->href()).detach();
  } catch (const std::system_error&) {
    // No thread to build it on: the request stays refused, like every other.
  }
}

}  // namespace zolva::shell
