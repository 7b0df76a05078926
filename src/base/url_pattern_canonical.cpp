#include "base/url_pattern_canonical.hpp"

#include <utility>

#include "base/percent_encoding.hpp"
#include "base/url.hpp"

namespace zolva::base {

namespace {

Result<std::string> refuse(std::string_view part, std::string_view value) {
  return fail("invalid URL pattern: bad " + std::string(part) + " \"" + std::string(value) + "\"");
}

// Runs the URL parser from `state` over `value` on a scratch URL, the way the URL setters
// do, and reads the part back with `read`.
template <class Read>
Result<std::string> parse_part(std::string_view part, std::string_view value, Url scratch,
                               UrlState state, Read read) {
  if (value.empty()) return std::string();
  if (!parse_url_into(value, scratch, state)) return refuse(part, value);
  return read(scratch);
}

}  // namespace

Result<std::string> canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  const auto parsed = parse_url(std::string(value) + "://dummy.test");
  if (!parsed) return refuse("protocol", value);
  return parsed->scheme;
}

Result<std::string> canonicalize_username(std::string_view value) {
  return percent_encode(value, PercentEncodeSet::userinfo);
}

Result<std::string> canonicalize_password(std::string_view value) {
  return percent_encode(value, PercentEncodeSet::userinfo);
}

Result<std::string> canonicalize_hostname(std::string_view value, HostSyntax syntax) {
  // The URL parser would quietly end the host there and drop the rest ("a.com/x" -> "a.com");
  // a pattern that says more than it matches is refused instead, as browsers do.
  const std::string_view host_ends = syntax == HostSyntax::special ? "/?#\\" : "/?#";
  if (value.find_first_of(host_ends) != std::string_view::npos) return refuse("hostname", value);
  Url scratch;
  if (syntax == HostSyntax::special) scratch.scheme = "https";
  return parse_part("hostname", value, std::move(scratch), UrlState::hostname,
                    [](const Url& url) { return url.hostname(); });
}

Result<std::string> canonicalize_ipv6_hostname(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex && c != '[' && c != ']' && c != ':') return refuse("IPv6 hostname", value);
    out += static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
  }
  return out;
}

Result<std::string> canonicalize_port(std::string_view value) {
  return parse_part("port", value, Url(), UrlState::port,
                    [](const Url& url) { return url.port_text(); });
}

Result<std::string> canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  // A relative piece ("b" of "/a/:x/b") is parsed behind a dummy segment, which is then
  // taken off again, so that it keeps its relative form.
  const bool absolute = value.starts_with('/');
  const std::string text = absolute ? std::string(value) : "/-" + std::string(value);
  auto path = parse_part("pathname", text, Url(), UrlState::path_start,
                         [](const Url& url) { return url.pathname(); });
  if (path && !absolute) path->erase(0, 2);
  return path;
}

Result<std::string> canonicalize_opaque_pathname(std::string_view value) {
  Url scratch;
  scratch.path = std::string();
  return parse_part("pathname", value, std::move(scratch), UrlState::opaque_path,
                    [](const Url& url) { return url.pathname(); });
}

Result<std::string> canonicalize_search(std::string_view value) {
  return parse_part("search", value, Url(), UrlState::query,
                    [](const Url& url) { return url.query.value_or(""); });
}

Result<std::string> canonicalize_hash(std::string_view value) {
  return parse_part("hash", value, Url(), UrlState::fragment,
                    [](const Url& url) { return url.fragment.value_or(""); });
}

}  // namespace zolva::base
