/*
 * Prints a parsed Url and derives the browser getters and the origin from it. The special-scheme
 * table supplies both the special test and each scheme's default port. href assembles the scheme,
 * credentials, host, path, query and fragment, using pathname and host_with_port for their parts.
 */
#include "base/url.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace zolva::base {

namespace {

struct SchemePort {
  std::string_view scheme;
  std::optional<std::uint16_t> port;
};

constexpr std::array<SchemePort, 6> kSpecialSchemes{{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

}  // namespace

bool is_special_scheme(std::string_view scheme) {
  return std::ranges::any_of(kSpecialSchemes,
                             [&](const SchemePort& s) { return s.scheme == scheme; });
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  for (const auto& s : kSpecialSchemes) {
    if (s.scheme == scheme) return s.port;
  }
  return std::nullopt;
}

bool Url::is_special() const {
  return is_special_scheme(scheme);
}

std::string Url::href() const {
  std::string out = scheme + ":";
  if (host) {
    out += "//";
    if (includes_credentials()) {
      out += username;
      if (!password.empty()) out += ":" + password;
      out += "@";
    }
    out += host_with_port();
  } else if (const auto* segments = std::get_if<PathSegments>(&path);
             segments != nullptr && segments->size() > 1 && segments->front().empty()) {
    // Without "/." the path "//x" would read back as a host.
    out += "/.";
  }
  out += pathname();
  // Presence decides, not content: an empty query still prints "?" here, though search() returns
  // "".
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

std::string Url::origin() const {
  if (scheme == "blob") {
    const auto inner = parse_url(pathname());
    if (inner && (inner->scheme == "http" || inner->scheme == "https")) return inner->origin();
    return "null";
  }
  if (is_special() && scheme != "file") return scheme + "://" + host_with_port();
  return "null";
}

std::string Url::host_with_port() const {
  if (!host) return "";
  return port ? *host + ":" + std::to_string(*port) : *host;
}

std::string Url::pathname() const {
  if (const auto* opaque = std::get_if<std::string>(&path)) return *opaque;
  std::string out;
  // Each segment gets a leading '/', so {"a", ""} gives "/a/" and no segments give "".
  for (const auto& segment : std::get<PathSegments>(path)) out += "/" + segment;
  return out;
}

std::string Url::search() const {
  return query && !query->empty() ? "?" + *query : "";
}

std::string Url::hash() const {
  return fragment && !fragment->empty() ? "#" + *fragment : "";
}

}  // namespace zolva::base
