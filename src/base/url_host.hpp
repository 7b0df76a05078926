#pragma once
// The host part of a URL: which kind it is and its canonical text. Safe on any thread.
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zolva::base {

// `empty` is the host of "file:///x" and of "sc://"; `opaque` is any other host of a
// non-special scheme, kept as written apart from percent-encoding.
enum class HostKind { domain, ipv4, ipv6, opaque, empty };

struct Host {
  HostKind kind = HostKind::empty;
  std::string text;  // serialised: "example.com", "127.0.0.1", "[::1]", "x%20y", ""
  friend bool operator==(const Host&, const Host&) = default;
};

// Special schemes (http, https, ws, wss, ftp, file) have domain and IPv4 hosts; others keep
// their host opaque. Both accept a bracketed IPv6 address.
enum class HostSyntax { special, opaque };

// `input` is the raw text between the authority's "@" (if any) and its port or path.
Result<Host> parse_host(std::string_view input, HostSyntax syntax);

}  // namespace zolva::base
