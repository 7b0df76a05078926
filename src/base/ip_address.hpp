#pragma once
// IP addresses in the forms URL hosts accept and in the one form they are printed in.
// Safe on any thread.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zolva::base {

using Ipv6Address = std::array<std::uint16_t, 8>;

// Whether a host's last label is a number (decimal digits, or "0x" and hex digits), which
// makes the whole host an IPv4 address or an error rather than a domain.
bool ends_in_a_number(std::string_view host);

// Dotted IPv4 with one to four parts, each decimal, octal ("0" prefix) or hex ("0x" prefix);
// the last part fills the remaining bytes ("127.1", "2130706433").
Result<std::uint32_t> parse_ipv4(std::string_view input);

// The text between the brackets; "::" and a trailing dotted IPv4 part are accepted.
Result<Ipv6Address> parse_ipv6(std::string_view input);

std::string serialize_ipv4(std::uint32_t address);

// Lower-case hex, the first longest run of two or more zero pieces written as "::",
// without brackets.
std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace zolva::base
