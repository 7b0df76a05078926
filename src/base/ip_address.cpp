/*
 * Parses and prints IPv4 and IPv6 addresses in the forms URL hosts use. IPv4 text is split on
 * dots, each part is read as decimal, octal or hex, and the last part fills the remaining low
 * bytes. IPv6 text is read by one cursor that tracks the piece index and where "::" stood; the
 * pieces after "::" are then moved to the end. The printers write dotted decimal, and lower-case
 * hex with the first longest zero run compressed.
 */
#include "base/ip_address.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace zolva::base {

namespace {

// Parts above this are never valid, so larger values saturate here instead of overflowing.
constexpr std::uint64_t kTooLarge = 1ULL << 32;

std::optional<unsigned> digit_value(char c, unsigned radix) {
  unsigned value = 0;
  if (c >= '0' && c <= '9') {
    value = static_cast<unsigned>(c - '0');
  } else if (c >= 'a' && c <= 'f') {
    value = static_cast<unsigned>(c - 'a' + 10);
  } else if (c >= 'A' && c <= 'F') {
    value = static_cast<unsigned>(c - 'A' + 10);
  } else {
    return std::nullopt;
  }
  // Letters pass the character test but fail here for radix 8 or 10, and "8" fails for octal.
  if (value >= radix) return std::nullopt;
  return value;
}

// One dotted part: "0x" means hex, a leading "0" octal; "0x" alone is zero.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  unsigned radix = 10;
  // "0x" alone leaves empty input, which the loop turns into 0; a lone "0" stays decimal, since
  // the octal prefix needs two or more characters.
  if (input.size() >= 2 && (input.starts_with("0x") || input.starts_with("0X"))) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input.starts_with('0')) {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (const char c : input) {
    const auto digit = digit_value(c, radix);
    if (!digit) return std::nullopt;
    // Saturating at 2^32 keeps value * 16 + 15 within 64 bits for any length, so "0x1FFFFFFFFF"
    // ends at 2^32 and is refused later.
    value = std::min(value * radix + *digit, kTooLarge);
  }
  return value;
}

// Empty input gives one empty part, and "a." gives "a" and an empty part.
std::vector<std::string_view> split_on_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto dot = input.find('.');
    parts.push_back(input.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    input.remove_prefix(dot + 1);
  }
}

}  // namespace

bool ends_in_a_number(std::string_view host) {
  if (host.empty()) return false;
  if (host.ends_with('.')) host.remove_suffix(1);
  const auto dot = host.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  // Hex counts too, so "0x1F" is a number, and so is "0x" alone, since it parses to zero.
  return parse_ipv4_number(last).has_value();
}

Result<std::uint32_t> parse_ipv4(std::string_view input) {
  std::vector<std::string_view> parts = split_on_dots(input);
  // One trailing dot is dropped; any other empty part stays and then fails to parse.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return fail("invalid IPv4 address");
  std::vector<std::uint64_t> numbers;
  for (const auto part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return fail("invalid IPv4 address");
    numbers.push_back(*number);
  }
  const std::uint64_t last = numbers.back();
  numbers.pop_back();
  for (const auto number : numbers) {
    if (number > 255) return fail("invalid IPv4 address");
  }
  // With three earlier parts the last must be below 2^8, and with none below 2^32; in "127.1" the
  // 1 fills the low 24 bits, giving 127.0.0.1.
  if (last >= 1ULL << (8 * (4 - numbers.size()))) return fail("invalid IPv4 address");
  std::uint64_t address = last;
  // Earlier parts fill bytes from the top, part i being shifted by 8 * (3 - i).
  for (std::size_t i = 0; i < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

Result<Ipv6Address> parse_ipv6(std::string_view input) {
  Ipv6Address address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t at = 0;
  // Returns -1 past the end, so every comparison below also works as a bounds check.
  const auto c = [&](std::size_t offset = 0) -> int {
    return at + offset < input.size() ? static_cast<unsigned char>(input[at + offset]) : -1;
  };
  const auto fail_v6 = [] { return fail("invalid IPv6 address"); };
  if (c() == ':') {
    if (c(1) != ':') return fail_v6();
    at += 2;
    compress = ++piece;
  }
  while (c() != -1) {
    if (piece == 8) return fail_v6();
    if (c() == ':') {
      // A ":" here follows the one a piece consumed, making it a "::"; a second "::" is refused.
      if (compress) return fail_v6();
      ++at;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    // At most four hex digits per piece; a fifth digit leaves c() on a digit, which the separator
    // check below refuses.
    for (; length < 4 && c() != -1; ++length, ++at) {
      const auto digit = digit_value(static_cast<char>(c()), 16);
      if (!digit) break;
      value = value * 16 + *digit;
    }
    if (c() == '.') {
      // An embedded IPv4 address fills the last two pieces.
      if (length == 0 || piece > 6) return fail_v6();
      // Rewinds over the digits just read as hex, so they are read again as the first decimal
      // part.
      at -= length;
      int numbers_seen = 0;
      while (c() != -1) {
        if (numbers_seen > 0) {
          if (c() != '.' || numbers_seen >= 4) return fail_v6();
          ++at;
        }
        if (c() < '0' || c() > '9') return fail_v6();
        std::optional<unsigned> part;
        for (; c() >= '0' && c() <= '9'; ++at) {
          const auto digit = static_cast<unsigned>(c() - '0');
          // A part that began with 0 may take no more digits, so "01" is refused.
          if (part == 0u) return fail_v6();
          part = part.value_or(0) * 10 + digit;
          if (*part > 255) return fail_v6();
        }
        // Two decimal parts pack into one piece: "192.168" gives 192 * 0x100 + 168 = 0xC0A8.
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *part);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return fail_v6();
      break;
    }
    if (c() == ':') {
      ++at;
      if (c() == -1) return fail_v6();
    } else if (c() != -1) {
      return fail_v6();
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    // Move the pieces after "::" to the end; the gap stays zero.
    std::size_t swaps = piece - *compress;
    // For "1::2", compress is 2 and piece ends at 3, so one swap moves 2 from index 2 to index 7,
    // leaving zeros in between.
    for (piece = 7; piece != 0 && swaps > 0; --piece, --swaps) {
      std::swap(address[piece], address[*compress + swaps - 1]);
    }
  } else if (piece != 8) {
    return fail_v6();
  }
  return address;
}

std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (!out.empty()) out += '.';
    out += std::to_string((address >> shift) & 0xFF);
  }
  return out;
}

std::string serialize_ipv6(const Ipv6Address& address) {
  // best_length starts at 1, so only runs of two or more zero pieces win, and the strict ">" keeps
  // the first of equal runs.
  std::size_t best_start = address.size(), best_length = 1;
  for (std::size_t i = 0; i < address.size();) {
    std::size_t end = i;
    while (end < address.size() && address[end] == 0) ++end;
    if (end - i > best_length) {
      best_start = i;
      best_length = end - i;
    }
    // Jumps past a zero run, or one step past a nonzero piece.
    i = end == i ? i + 1 : end;
  }
  std::string out;
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (i == best_start) {
      // Each printed piece carries its own trailing ":", so a run in the middle needs one more ":"
      // and a leading run needs two: [0,0,0,0,0,0,0,1] prints "::1".
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    char hex[4];
    // Four chars hold any 16-bit value in hex, which to_chars prints in lower case without leading
    // zeros.
    const auto end = std::to_chars(hex, hex + sizeof hex, address[i], 16).ptr;
    out.append(hex, end);
    if (i + 1 < address.size()) out += ':';
  }
  return out;
}

}  // namespace zolva::base
