#pragma once
// The first step of reading a URL pattern: the text cut into tokens ("{", "}", "(regexp)",
// ":name", "*", "?", "+", escaped and plain characters). Safe on any thread.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zolva::base {

enum class PatternTokenType {
  open,               // "{"
  close,              // "}"
  regexp,             // "(...)": value is the text between the parentheses
  name,               // ":name": value is the name without ":"
  character,          // any other single code point
  escaped_character,  // "\x": value is x
  other_modifier,     // "?" or "+"
  asterisk,           // "*"
  end,                // after the last token
  invalid_character,  // only under the lenient policy: text the strict policy refuses
};

struct PatternToken {
  PatternTokenType type;
  std::size_t index;  // byte offset of the token's first character in the input
  std::string value;
};

// Patterns themselves are read strictly; the constructor string, which only needs to find
// where each URL part begins, is read leniently and keeps bad text as invalid characters.
enum class TokenizePolicy { strict, lenient };

// `input` is UTF-8; invalid bytes read as U+FFFD. Fails only under the strict policy, with
// "invalid URL pattern: ..." naming the fault.
Result<std::vector<PatternToken>> tokenize_pattern(std::string_view input, TokenizePolicy policy);

struct CodePoint {
  char32_t value;
  std::size_t length;  // in bytes
};

// The code point that starts at byte `at` of `text`, which must be valid UTF-8.
CodePoint code_point_at(std::string_view text, std::size_t at);

// Whether `c` may appear in a group name, first or later (identifier characters, "$", "_").
bool is_pattern_name_code_point(char32_t c, bool first);

}  // namespace zolva::base
