#pragma once
// Glob patterns over window and web-view labels.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zolva::base {

// Matched case-sensitively against the whole label, character by character (UTF-8
// characters, not bytes; a byte that is not valid UTF-8 counts as one character that
// only the same byte matches):
//   "*"       any run of characters, the empty run included ("/" is an ordinary character)
//   "?"       exactly one character
//   "[abc]"   one of the listed characters; "[a-z]" a range; "[!a-z]" or "[^a-z]" any
//             character outside the list. A "]" right after "[", "[!" or "[^" is listed
//             like any other character, as is a "-" first or last; "[*]" matches "*".
// Every other character, "\" included, matches only itself.
// Matching takes at most (pattern length x label length) steps, never exponential time.
// Immutable after compilation; safe to share between threads.
class GlobPattern {
 public:
  // Fails on an unclosed "[" and on a range whose end is below its start.
  static Result<GlobPattern> compile(std::string_view pattern);

  bool matches(std::string_view label) const;

 private:
  struct Range {
    char32_t first;
    char32_t last;
  };
  struct CharClass {
    bool negated = false;
    std::vector<Range> ranges;
    bool contains(char32_t c) const;
  };
  enum class Kind { kLiteral, kAnyOne, kAnyRun, kClass };
  struct Token {
    Kind kind;
    char32_t literal = 0;
    std::size_t class_index = 0;
  };

  static Result<CharClass> parse_class(std::string_view pattern, std::size_t& i);
  bool matches_one(const Token& token, char32_t c) const;

  std::vector<Token> tokens_;
  std::vector<CharClass> classes_;
};

}  // namespace zolva::base
