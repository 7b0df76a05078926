#pragma once
// URLs parsed and printed the way browsers do (the WHATWG URL standard), so that this program
// and the web view agree on every scheme, host, port and origin. Safe on any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "base/url_host.hpp"

namespace zolva::base {

using PathSegments = std::vector<std::string>;

// A parsed URL. Every text field holds its canonical, percent-encoded form.
struct Url {
  std::string scheme;  // lower case, without ":"
  std::string username;
  std::string password;
  std::optional<std::string> host;       // serialised host; none for "mailto:x" or "sc:/x"
  HostKind host_kind = HostKind::empty;  // the kind of `host`; ignore it when `host` is none
  std::optional<std::uint16_t> port;     // none when absent or the scheme's default
  // Segments for hierarchical URLs; a single string for an opaque path ("mailto:a@b",
  // "about:blank", "data:...").
  std::variant<PathSegments, std::string> path;
  std::optional<std::string> query;     // without "?"
  std::optional<std::string> fragment;  // without "#"

  bool is_special() const;  // http, https, ws, wss, ftp or file
  bool has_opaque_path() const { return std::holds_alternative<std::string>(path); }
  bool includes_credentials() const { return !username.empty() || !password.empty(); }

  std::string href() const;
  // "scheme://host[:port]" for http, https, ws, wss and ftp (and blob URLs of http(s)
  // URLs); "null" for every other scheme, file included.
  std::string origin() const;

  // The browser URL object's getters.
  std::string protocol() const { return scheme + ":"; }
  std::string host_with_port() const;  // `url.host`
  std::string hostname() const { return host.value_or(""); }
  std::string port_text() const { return port ? std::to_string(*port) : ""; }
  std::string pathname() const;
  std::string search() const;  // "" for no query and for an empty one, else "?" + query
  std::string hash() const;    // "" for no fragment and for an empty one, else "#" + fragment

  friend bool operator==(const Url&, const Url&) = default;
};

bool is_special_scheme(std::string_view scheme);

// 80 for http and ws, 443 for https and wss, 21 for ftp; none for the rest.
std::optional<std::uint16_t> default_port(std::string_view scheme);

// Parses `input` (UTF-8; invalid bytes read as U+FFFD), relative to `base` when given.
// Failures: "relative URL without a base", "relative URL with a cannot-be-a-base base",
// "empty host", "invalid port number", "invalid IPv4 address", "invalid IPv6 address",
// "invalid international domain name", "invalid domain character".
Result<Url> parse_url(std::string_view input, const Url* base = nullptr);

// Where parsing starts when only one part of an existing URL is replaced; these are the
// entry points the browser's URL setters (and URL-pattern canonicalisation) use.
enum class UrlState {
  scheme_start,
  host,
  hostname,
  port,
  path_start,
  opaque_path,
  query,
  fragment
};

// Replaces the part of `url` named by `state` with `input`, the way the URL setters do:
// `scheme_start` takes the scheme with its colon ("https:"), `host` a host with an optional
// port ("h:8080"), `hostname` a host alone, `port` digits ("8080"; text after them is
// ignored), `path_start` a hierarchical path, `opaque_path` an opaque one, `query` and
// `fragment` their text without "?" or "#". Like the setters, some inputs end early and
// change nothing: a scheme that would turn a special URL into a non-special one (or back),
// or "file" for a URL with credentials or a port. On failure `url` is left unchanged.
Result<void> parse_url_into(std::string_view input, Url& url, UrlState state);

}  // namespace zolva::base
