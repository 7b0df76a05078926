#pragma once
// The fixed text of a URL pattern brought into the form the URL parser gives each part
// ("HTTP" -> "http", "café.com" -> "xn--caf-dma.com", "/a b" -> "/a%20b"), so that a pattern
// and a parsed URL compare like with like. Each function returns "" for "" and fails with
// "invalid URL pattern: ..." on text the URL parser refuses for that part.
// Safe on any thread.
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "base/url_host.hpp"

namespace zolva::base {

Result<std::string> canonicalize_protocol(std::string_view value);
Result<std::string> canonicalize_username(std::string_view value);
Result<std::string> canonicalize_password(std::string_view value);
// `syntax` is that of the URLs the pattern is for: special schemes have domain names. Text
// with a character that ends a host ("/", "?", "#", and a backslash for special schemes) is
// refused.
Result<std::string> canonicalize_hostname(std::string_view value, HostSyntax syntax);
// For bracketed IPv6 patterns ("[\:\:1]"), which the host parser cannot read piecewise.
Result<std::string> canonicalize_ipv6_hostname(std::string_view value);
Result<std::string> canonicalize_port(std::string_view value);
// Paths of special schemes ("/a/./b" -> "/a/b") and opaque paths ("text/plain,x").
Result<std::string> canonicalize_pathname(std::string_view value);
Result<std::string> canonicalize_opaque_pathname(std::string_view value);
Result<std::string> canonicalize_search(std::string_view value);
Result<std::string> canonicalize_hash(std::string_view value);

}  // namespace zolva::base
