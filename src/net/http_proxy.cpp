/*
 * Picks the proxy and the no-proxy list for a URL scheme from environment variables, read through
 * a lookup the caller can replace, so a test can pass its own map instead of getenv. A variable
 * set to an empty string counts as unset.
 */
#include "net/http_proxy.hpp"

#include <cstdlib>
#include <initializer_list>

namespace zolva::net {

namespace {

std::string first_set(std::initializer_list<std::string> names, const EnvironmentLookup& lookup) {
  for (const std::string& name : names) {
    if (auto value = lookup(name.c_str()); value && !value->empty()) return *value;
  }
  return {};
}

// ASCII-only upper-casing, so the result does not depend on the C locale.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

std::optional<std::string> process_environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

ProxySettings proxy_for_scheme(std::string_view scheme, const EnvironmentLookup& lookup) {
  // For "https" this tries https_proxy, HTTPS_PROXY, all_proxy, then ALL_PROXY.
  const std::string lower_name = std::string(scheme) + "_proxy";
  return {first_set({lower_name, upper(lower_name), "all_proxy", "ALL_PROXY"}, lookup),
          first_set({"no_proxy", "NO_PROXY"}, lookup)};
}

}  // namespace zolva::net
