/*
 * Parses semantic version text into Version, prints it back and orders two versions. Parser walks
 * the text once: three dot-separated numbers, then an optional '-' list and an optional '+' list
 * of identifiers, and nothing after them. Each error names the part being read. The comparison
 * helpers rank identifier lists for both pre-release and build. Digits-only identifiers are
 * compared as digit strings, so their length is not limited.
 */
#include "base/semver.hpp"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <limits>
#include <utility>

#include "base/utf8.hpp"

namespace zolva::base {

namespace {

enum class Part { kMajor, kMinor, kPatch, kPre, kBuild };

std::string part_name(Part part) {
  switch (part) {
    case Part::kMajor:
      return "major version number";
    case Part::kMinor:
      return "minor version number";
    case Part::kPatch:
      return "patch version number";
    case Part::kPre:
      return "pre-release identifier";
    case Part::kBuild:
      return "build metadata";
  }
  return {};
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

bool is_numeric(std::string_view id) {
  return !id.empty() && std::ranges::all_of(id, is_digit);
}

std::string hex(unsigned value) {
  char digits[8];
  const char* end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
  return std::string(digits, static_cast<std::size_t>(end - digits));
}

// The character that starts `rest`, quoted for an error text. Error texts reach pages
// as JSON strings, so they must stay valid UTF-8: broken bytes are shown escaped.
std::string quoted_char(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest.front());
  if (lead < 0x20 || lead == 0x7F) return "'\\u{" + hex(lead) + "}'";
  if (lead == '\'' || lead == '\\') return std::string("'\\") + rest.front() + "'";
  std::size_t end = 1;
  // Only a lead byte of 0xC0 or above starts a multi-byte sequence, and up to three continuation
  // bytes (10xxxxxx) are gathered. A stray continuation byte stays a single byte and then fails
  // validation.
  if (lead >= 0xC0) {
    while (end < rest.size() && end < 4 && (static_cast<unsigned char>(rest[end]) & 0xC0) == 0x80)
      ++end;
  }
  const std::string_view character = rest.substr(0, end);
  // Shows only the lead byte when the gathered bytes are not valid UTF-8, so the error text itself
  // stays valid.
  if (!is_valid_utf8(character)) return "'\\x{" + hex(lead) + "}'";
  return "'" + std::string(character) + "'";
}

class Parser {
 public:
  explicit Parser(std::string_view text) : rest_(text) {}

  Result<Version> version() {
    Version v;
    ZOLVA_TRY(numbers_into(v));
    ZOLVA_TRY(suffixes_into(v));
    return v;
  }

 private:
  bool consume(char c) {
    if (rest_.empty() || rest_.front() != c) return false;
    rest_.remove_prefix(1);
    return true;
  }

  Result<void> numbers_into(Version& v) {
    const std::pair<Part, std::uint64_t*> fields[] = {
        {Part::kMajor, &v.major}, {Part::kMinor, &v.minor}, {Part::kPatch, &v.patch}};
    for (const auto& [part, field] : fields) {
      auto value = ZOLVA_TRY(number(part));
      *field = value;
      // The patch number ends the core, so no dot is expected after it; any character there is
      // left for suffixes_into.
      if (part == Part::kPatch) break;
      ZOLVA_TRY(expect_dot(part));
    }
    return {};
  }

  Result<void> suffixes_into(Version& v) {
    struct Suffix {
      char lead;
      Part part;
      std::vector<Identifier>* ids;
    };
    Part last = Part::kPatch;
    for (const Suffix& suffix :
         {Suffix{'-', Part::kPre, &v.pre}, Suffix{'+', Part::kBuild, &v.build}}) {
      if (!consume(suffix.lead)) continue;
      auto ids = ZOLVA_TRY(identifiers(suffix.part));
      *suffix.ids = std::move(ids);
      last = suffix.part;
    }
    // `last` names the final part read, so for "1.0.0-a_b" the error is about the '_' after the
    // pre-release identifier.
    if (!rest_.empty()) return unexpected_char("after", last);
    return {};
  }

  std::unexpected<Error> unexpected_char(std::string_view relation, Part part) const {
    return fail("unexpected character " + quoted_char(rest_) + " " + std::string(relation) + " " +
                part_name(part));
  }

  std::unexpected<Error> unexpected_end(Part part) const {
    return fail("unexpected end of input while parsing " + part_name(part));
  }

  Result<std::uint64_t> number(Part part) {
    if (rest_.empty()) return unexpected_end(part);
    if (!is_digit(rest_.front())) return unexpected_char("while parsing", part);
    // A lone "0" is accepted and "01" is refused; "0." passes because the character after the zero
    // is not a digit.
    if (rest_.front() == '0' && rest_.size() > 1 && is_digit(rest_[1])) {
      return fail("invalid leading zero in " + part_name(part));
    }
    std::uint64_t value = 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    while (!rest_.empty() && is_digit(rest_.front())) {
      const auto digit = static_cast<std::uint64_t>(rest_.front() - '0');
      // Tests before multiplying, because value*10+digit overflows exactly when value exceeds
      // (max-digit)/10. So 18446744073709551615 parses and 18446744073709551616 fails.
      if (value > (kMax - digit) / 10) {
        return fail("value of " + part_name(part) + " exceeds u64::MAX");
      }
      value = value * 10 + digit;
      rest_.remove_prefix(1);
    }
    return value;
  }

  Result<void> expect_dot(Part part) {
    if (rest_.empty()) return unexpected_end(part);
    if (!consume('.')) return unexpected_char("after", part);
    return {};
  }

  Result<std::vector<Identifier>> identifiers(Part part) {
    std::vector<Identifier> ids;
    do {
      const auto length = std::ranges::find_if_not(rest_, is_identifier_char) - rest_.begin();
      const std::string_view id = rest_.substr(0, static_cast<std::size_t>(length));
      if (id.empty()) {
        // An empty segment followed by a character that cannot start or split one is reported as
        // that character. Before '.', '+' or at the end it is an empty segment, as in "1.0.0-a..b"
        // or "1.0.0-".
        if (!rest_.empty() && rest_.front() != '.' && rest_.front() != '+') {
          return unexpected_char("while parsing", part);
        }
        return fail("empty identifier segment in " + part_name(part));
      }
      // The leading-zero rule covers numeric pre-release identifiers only; build metadata may keep
      // "01".
      if (part == Part::kPre && is_numeric(id) && id.size() > 1 && id.front() == '0') {
        return fail("invalid leading zero in " + part_name(part));
      }
      ids.emplace_back(id);
      rest_.remove_prefix(id.size());
    } while (consume('.'));
    return ids;
  }

  std::string_view rest_;
};

// Digits-only identifiers by value without converting them (they may exceed any integer
// type), then by length so that "1" and "01" are still told apart.
std::strong_ordering compare_numeric(std::string_view a, std::string_view b) {
  const auto value_digits = [](std::string_view s) {
    // Strips leading zeros; an all-zero identifier such as "00" leaves an empty view, since npos
    // is clamped to the size.
    return s.substr(std::min(s.find_first_not_of('0'), s.size()));
  };
  const std::string_view va = value_digits(a);
  const std::string_view vb = value_digits(b);
  // With the leading zeros gone, more digits means a larger value and equal lengths compare digit
  // by digit, so "10" ranks above "9".
  if (const auto order = va.size() <=> vb.size(); order != 0) return order;
  if (const auto order = va <=> vb; order != 0) return order;
  // For equal values, "007" ranks above "7" by length.
  return a.size() <=> b.size();
}

std::strong_ordering compare_identifiers(const Identifier& a, const Identifier& b) {
  const bool a_numeric = is_numeric(a);
  const bool b_numeric = is_numeric(b);
  if (a_numeric && b_numeric) return compare_numeric(a, b);
  if (a_numeric != b_numeric) {
    // Digits-only identifiers rank below any that holds a letter or hyphen.
    return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  return a <=> b;
}

std::strong_ordering compare_lists(const std::vector<Identifier>& a,
                                   const std::vector<Identifier>& b) {
  // Compares element by element; when one list is a prefix of the other, the shorter ranks lower.
  return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end(),
                                                compare_identifiers);
}

void append_joined(std::string& out, char lead, const std::vector<Identifier>& ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    out += i == 0 ? lead : '.';
    out += ids[i];
  }
}

}  // namespace

std::string Version::text() const {
  std::string out =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  append_joined(out, '-', pre);
  append_joined(out, '+', build);
  return out;
}

Result<Version> parse_version(std::string_view text) {
  // Drops any run of 'v', so "vv1.0.0" parses and "v" alone becomes empty.
  text.remove_prefix(std::min(text.find_first_not_of('v'), text.size()));
  if (text.empty()) return fail("empty string, expected a semver version");
  return Parser(text).version();
}

std::strong_ordering compare_versions(const Version& a, const Version& b) {
  if (const auto order = a.major <=> b.major; order != 0) return order;
  if (const auto order = a.minor <=> b.minor; order != 0) return order;
  if (const auto order = a.patch <=> b.patch; order != 0) return order;
  // A release ranks above its pre-releases.
  if (a.pre.empty() != b.pre.empty()) {
    return a.pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  if (const auto order = compare_lists(a.pre, b.pre); order != 0) return order;
  // No build metadata ranks below any, which the shorter-list rule already gives.
  return compare_lists(a.build, b.build);
}

}  // namespace zolva::base
