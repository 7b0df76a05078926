/*
 * Turns the raw host text of a URL into a Host that holds its kind and serialised text. parse_host
 * sends bracketed input to the IPv6 parser and other hosts of non-special schemes to
 * parse_opaque_host. The remaining hosts are percent-decoded, made valid UTF-8 and passed through
 * domain_to_ascii, and they become IPv4 when the ASCII result ends in a number.
 */
#include "base/url_host.hpp"

#include <algorithm>

#include "base/domain_to_ascii.hpp"
#include "base/ip_address.hpp"
#include "base/percent_encoding.hpp"
#include "base/utf8.hpp"

namespace zolva::base {

namespace {

bool is_forbidden_host_code_point(char c) {
  // The explicit length of 17 keeps the leading NUL in the set; built from the bare literal, the
  // view would stop at that NUL and be empty.
  static constexpr std::string_view kForbidden{"\0\t\n\r #/:<>?@[\\]^|", 17};
  return kForbidden.find(c) != std::string_view::npos;
}

Result<Host> parse_opaque_host(std::string_view input) {
  if (std::ranges::any_of(input, is_forbidden_host_code_point)) {
    return fail("invalid domain character");
  }
  // Forbidden bytes are checked first, so only a truly empty input reaches this line.
  if (input.empty()) return Host{HostKind::empty, ""};
  return Host{HostKind::opaque, percent_encode(input, PercentEncodeSet::c0_control)};
}

}  // namespace

Result<Host> parse_host(std::string_view input, HostSyntax syntax) {
  if (input.starts_with('[')) {
    if (input.size() < 2 || !input.ends_with(']')) return fail("invalid IPv6 address");
    // The brackets are stripped for the IPv6 parser and put back around the serialised address.
    const auto address = ZOLVA_TRY(parse_ipv6(input.substr(1, input.size() - 2)));
    return Host{HostKind::ipv6, "[" + serialize_ipv6(address) + "]"};
  }
  if (syntax == HostSyntax::opaque) return parse_opaque_host(input);
  if (input.empty()) return fail("empty host");
  auto ascii = ZOLVA_TRY(domain_to_ascii(utf8_lossy(percent_decode(input))));
  if (ends_in_a_number(ascii)) {
    const auto address = ZOLVA_TRY(parse_ipv4(ascii));
    return Host{HostKind::ipv4, serialize_ipv4(address)};
  }
  return Host{HostKind::domain, std::move(ascii)};
}

}  // namespace zolva::base
