#pragma once
// The system's proxy settings as the environment gives them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zolva::net {

struct ProxySettings {
  std::string proxy;     // empty: connect directly
  std::string no_proxy;  // hosts to reach directly, in the NO_PROXY list form; empty: none
  friend bool operator==(const ProxySettings&, const ProxySettings&) = default;
};

// Reads an environment variable; none when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The process environment (getenv). Safe on any thread as long as nobody changes it.
std::optional<std::string> process_environment(const char* name);

// The proxy for a request with URL scheme `scheme` ("http" or "https", lower case):
// <scheme>_proxy, <SCHEME>_PROXY, all_proxy, ALL_PROXY, the first one set and not empty;
// no_proxy or NO_PROXY likewise. Upper-case HTTP_PROXY counts too: a desktop program runs
// no CGI scripts, so the reason libcurl ignores it does not apply here.
ProxySettings proxy_for_scheme(std::string_view scheme,
                               const EnvironmentLookup& lookup = process_environment);

}  // namespace zolva::net
