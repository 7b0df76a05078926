#include "base/glob.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "base/utf8.hpp"

namespace zolva::base {

namespace {

// Bytes that are not valid UTF-8 are mapped above every code point, so that each stays a
// character of its own that only the same byte matches.
constexpr char32_t kRawByteBase = 0x110000;

struct Decoded {
  char32_t c;
  std::size_t length;
};

Decoded decode_at(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (i + length > s.size() || !is_valid_utf8(s.substr(i, length))) {
    return {kRawByteBase + lead, 1};
  }
  char32_t c = lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
  }
  return {c, length};
}

}  // namespace

bool GlobPattern::CharClass::contains(char32_t c) const {
  const bool listed =
      std::ranges::any_of(ranges, [c](const Range& r) { return r.first <= c && c <= r.last; });
  return listed != negated;
}

Result<GlobPattern> GlobPattern::compile(std::string_view pattern) {
  GlobPattern glob;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const std::size_t start = i;
    const Decoded d = decode_at(pattern, i);
    i += d.length;
    if (d.c == U'*') {
      // Adjacent stars match what one star matches.
      if (glob.tokens_.empty() || glob.tokens_.back().kind != Kind::kAnyRun) {
        glob.tokens_.push_back({Kind::kAnyRun});
      }
    } else if (d.c == U'?') {
      glob.tokens_.push_back({Kind::kAnyOne});
    } else if (d.c == U'[') {
      auto parsed = parse_class(pattern, i);
      if (!parsed) {
        return fail(parsed.error().text + " at offset " + std::to_string(start) +
                    " in glob pattern \"" + utf8_lossy(pattern) + "\"");
      }
      glob.tokens_.push_back({Kind::kClass, 0, glob.classes_.size()});
      glob.classes_.push_back(std::move(*parsed));
    } else {
      glob.tokens_.push_back({Kind::kLiteral, d.c});
    }
  }
  return glob;
}

// Reads the list after "[" up to and including its "]"; `i` ends past the "]".
Result<GlobPattern::CharClass> GlobPattern::parse_class(std::string_view pattern, std::size_t& i) {
  CharClass result;
  if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
    result.negated = true;
    ++i;
  }
  for (bool first = true;; first = false) {
    if (i >= pattern.size()) return fail("unclosed '['");
    const Decoded low = decode_at(pattern, i);
    const std::size_t range_start = i;
    i += low.length;
    if (low.c == U']' && !first) return result;
    // A "-" makes a range only between two characters; first or last it is listed.
    if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
      const Decoded high = decode_at(pattern, i + 1);
      i += 1 + high.length;
      if (high.c < low.c) {
        return fail("invalid range '" + utf8_lossy(pattern.substr(range_start, i - range_start)) +
                    "'");
      }
      result.ranges.push_back({low.c, high.c});
    } else {
      result.ranges.push_back({low.c, low.c});
    }
  }
}

bool GlobPattern::matches_one(const Token& token, char32_t c) const {
  switch (token.kind) {
    case Kind::kLiteral:
      return token.literal == c;
    case Kind::kAnyOne:
      return true;
    case Kind::kClass:
      return classes_[token.class_index].contains(c);
    case Kind::kAnyRun:
      break;
  }
  return false;
}

// Greedy matching that, on a mismatch, lets only the most recent "*" take one more
// character. Every other token takes exactly one character, so earlier stars never need
// revisiting: this is what keeps "*a*a*a*b" polynomial.
bool GlobPattern::matches(std::string_view label) const {
  std::size_t token = 0;
  std::size_t pos = 0;
  std::optional<std::size_t> star_token;
  std::size_t star_pos = 0;
  while (pos < label.size()) {
    if (token < tokens_.size() && tokens_[token].kind == Kind::kAnyRun) {
      star_token = token++;
      star_pos = pos;
      continue;
    }
    if (token < tokens_.size()) {
      const Decoded d = decode_at(label, pos);
      if (matches_one(tokens_[token], d.c)) {
        ++token;
        pos += d.length;
        continue;
      }
    }
    if (!star_token) return false;
    token = *star_token + 1;
    star_pos += decode_at(label, star_pos).length;
    pos = star_pos;
  }
  while (token < tokens_.size() && tokens_[token].kind == Kind::kAnyRun) ++token;
  return token == tokens_.size();
}

}  // namespace zolva::base
