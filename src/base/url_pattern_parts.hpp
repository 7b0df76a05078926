#pragma once
// One URL part's pattern ("/:id/*", "{www.}?example.com") read into a list of parts: fixed
// text, named or numbered groups, wildcards, with their prefixes, suffixes and modifiers.
// Safe on any thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zolva::base {

enum class PatternPartType { fixed_text, regexp, segment_wildcard, full_wildcard };

enum class PatternModifier { none, optional, zero_or_more, one_or_more };

struct PatternPart {
  PatternPartType type = PatternPartType::fixed_text;
  std::string value;  // the text of fixed text, the expression of a regexp group, else empty
  PatternModifier modifier = PatternModifier::none;
  std::string name;  // a group's name: its own, or "0", "1", ... for unnamed groups
  std::string prefix;
  std::string suffix;
  friend bool operator==(const PatternPart&, const PatternPart&) = default;
};

// How a URL part divides: `delimiter` ends a segment (what ":name" matches stops there),
// `prefix` is the character a group takes along as its prefix. Each is one code point or
// empty.
struct PatternOptions {
  std::string_view delimiter;
  std::string_view prefix;
};

inline constexpr PatternOptions kDefaultPatternOptions{"", ""};
inline constexpr PatternOptions kHostnamePatternOptions{".", ""};
inline constexpr PatternOptions kPathnamePatternOptions{"/", "/"};

// Turns a piece of fixed text into the canonical form of its URL part ("HTTP" -> "http").
using PatternEncoder = std::function<Result<std::string>(std::string_view)>;

// `text` with every character that regular expressions treat specially escaped by a backslash.
std::string escape_regexp_text(std::string_view text);

// The expression that ":name" stands for: one or more characters other than the delimiter.
std::string segment_wildcard_regexp(const PatternOptions& options);
inline constexpr std::string_view kFullWildcardRegexp = ".*";

// Fails with "invalid URL pattern: ..." on bad syntax, a repeated group name, or fixed text
// that `encode` refuses.
Result<std::vector<PatternPart>> parse_pattern(std::string_view pattern,
                                               const PatternOptions& options,
                                               const PatternEncoder& encode);

}  // namespace zolva::base
