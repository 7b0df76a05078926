/*
 * Turns bytes into URL percent-encoded text and back. Each PercentEncodeSet maps through table_of
 * to a 128-entry ASCII table built at compile time. append_percent_encoded copies a byte unchanged
 * only when it is ASCII and its table entry is false, and percent_encode runs it into a fresh
 * string. percent_decode does not use the tables and reverses every well-formed escape.
 */
#include "base/percent_encoding.hpp"

#include <array>
#include <optional>

namespace zolva::base {

namespace {

using AsciiTable = std::array<bool, 128>;

// Controls and DEL belong to every set; `members` adds the printable characters.
constexpr AsciiTable make_table(std::string_view members) {
  // Value-initialised, so every printable character is outside the set until `members` names it.
  AsciiTable table{};
  for (std::size_t c = 0; c < 0x20; ++c) table[c] = true;
  table[0x7F] = true;
  // Every member string here is ASCII, so the unsigned index stays below 128.
  for (const char c : members) table[static_cast<unsigned char>(c)] = true;
  return table;
}

constexpr AsciiTable kC0Control = make_table("");
constexpr AsciiTable kFragment = make_table(" \"<>`");
constexpr AsciiTable kQuery = make_table(" \"#<>");
constexpr AsciiTable kSpecialQuery = make_table(" \"#<>'");
constexpr AsciiTable kPath = make_table(" \"#<>?`{}");
constexpr AsciiTable kUserinfo = make_table(" \"#<>?`{}/:;=@[\\]^|");
constexpr AsciiTable kComponent = make_table(" \"#<>?`{}/:;=@[\\]^|$%&+,");

const AsciiTable& table_of(PercentEncodeSet set) {
  switch (set) {
    case PercentEncodeSet::c0_control:
      return kC0Control;
    case PercentEncodeSet::fragment:
      return kFragment;
    case PercentEncodeSet::query:
      return kQuery;
    case PercentEncodeSet::special_query:
      return kSpecialQuery;
    case PercentEncodeSet::path:
      return kPath;
    case PercentEncodeSet::userinfo:
      return kUserinfo;
    case PercentEncodeSet::component:
      return kComponent;
  }
  return kComponent;
}

std::optional<unsigned char> hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned char>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned char>(c - 'A' + 10);
  return std::nullopt;
}

}  // namespace

void append_percent_encoded(std::string& out, std::string_view bytes, PercentEncodeSet set) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  const AsciiTable& table = table_of(set);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes 0x80 and above are always encoded, so the 128-entry table is never indexed past its
    // end; for example byte 0xC3 becomes "%C3".
    if (byte < 0x80 && !table[byte]) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
}

std::string percent_encode(std::string_view bytes, PercentEncodeSet set) {
  std::string out;
  out.reserve(bytes.size());
  append_percent_encoded(out, bytes, set);
  return out;
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    // i + 2 < size ensures both digit positions exist: in "a%4" the '%' at index 1 fails the test
    // and is copied unchanged.
    if (input[i] == '%' && i + 2 < input.size()) {
      const auto high = hex_value(input[i + 1]);
      const auto low = hex_value(input[i + 2]);
      if (high && low) {
        out += static_cast<char>(*high << 4 | *low);
        i += 2;
        continue;
      }
    }
    out += input[i];
  }
  return out;
}

}  // namespace zolva::base
