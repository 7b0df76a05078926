/*
 * Checks `GlobPattern`, which is compiled once with `compile` and then matched against whole
 * labels, case-sensitively. "*" takes any run of characters, "/" included, and "?" takes exactly
 * one UTF-8 character. Bracketed lists take ranges, and a leading "!" or "^" negates them. Every
 * other character, backslash included, matches only itself. A malformed bracket makes `compile`
 * fail with a text naming the offset and the pattern.
 */
#include "base/glob.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zolva::base {
namespace {

// "a*b*c" matches "abcbc" with the second star taking "cb". Ranges compare whole characters, so
// "á" (U+00E1) lies in "[à-ä]" (U+00E0 to U+00E4). A byte that is not valid UTF-8, such as a lone
// 0xC3, counts as one character for "?".
TEST(GlobPattern, MatchesWholeLabelsCaseSensitively) {
  struct Case {
    std::string pattern;
    std::string label;
    bool matches;
  };
  // 200 copies of 'a' against ten stars ending in "b". Trying every split of the label among the
  // stars would take too long to finish, so the expected answer also shows that matching does not
  // backtrack over them.
  const std::string many_a(200, 'a');
  const Case cases[] = {
      {"doc-*", "doc-1", true},
      {"doc-*", "doc-", true},
      {"doc-*", "doc-12/x", true},
      {"doc-*", "Doc-1", false},
      {"doc-*", "xdoc-1", false},
      {"doc-*", "doc", false},
      {"doc-*", "", false},
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main2", false},
      {"main", "mai", false},
      {"main", "", false},
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"*", "any/thing", true},
      {"**", "", true},
      {"*x", "ax", true},
      {"*x", "xa", false},
      {"a*b*c", "abc", true},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "abcbc", true},
      {"a*b*c", "acb", false},
      {"\\*", "\\abc", true},  // a backslash is an ordinary character
      {"\\*", "abc", false},
      // "?" takes one character, however many bytes it has.
      {"?", "a", true},
      {"?", "", false},
      {"?", "ab", false},
      {"?", "é", true},
      {"??", "é", false},
      {"?", "\xF0\x9F\x98\x80", true},
      {"doc-?", "doc-1", true},
      {"doc-?", "doc-12", false},
      {"doc-?", "doc-", false},
      // Bytes that are not UTF-8 are characters that only match themselves.
      {"?", "\xFF", true},
      {"?", "\xC3", true},
      {"\xFF", "\xFF", true},
      {"\xFF", "ÿ", false},
      // Bracketed lists.
      {"[abc]", "b", true},
      {"[abc]", "d", false},
      {"[abc]", "", false},
      {"[abc]", "ab", false},
      {"[a-z]x", "qx", true},
      {"[a-z]x", "Qx", false},
      {"[!a-z]", "Q", true},
      {"[!a-z]", "q", false},
      {"[!a-z]", "é", true},
      {"[^0-9]", "x", true},
      {"[^0-9]", "5", false},
      {"[]a]", "]", true},
      {"[]a]", "a", true},
      {"[]a]", "b", false},
      {"[!]]", "]", false},
      {"[!]]", "x", true},
      {"[a-]", "-", true},
      {"[a-]", "b", false},
      {"[-a]", "-", true},
      {"[*]", "*", true},
      {"[*]", "x", false},
      {"[?]", "?", true},
      {"[?]", "a", false},
      {"[à-ä]", "á", true},
      {"[à-ä]", "a", false},
      {"doc-*-[0-9]", "doc-a-b-7", true},
      // Many stars against a long label that almost matches: a backtracking matcher
      // would not finish.
      {"*a*a*a*a*a*a*a*a*a*a*b", many_a, false},
      {"*a*a*a*a*a*a*a*a*a*a*b", many_a + "b", true},
  };
  // A pattern that fails to compile stops the row with its error text before `matches` is called.
  for (const Case& c : cases) {
    const auto glob = GlobPattern::compile(c.pattern);
    ASSERT_TRUE(glob.has_value()) << c.pattern << ": " << glob.error().text;
    EXPECT_EQ(glob->matches(c.label), c.matches) << c.pattern << " ~ " << c.label;
  }
}

// The offset is that of the "[" itself. "[]" and "[!]" count as unclosed, because a "]" right
// after "[" or "[!" is a member of the list, as "[]a]" shows. A descending range such as "z-a" is
// refused.
TEST(GlobPattern, RefusesMalformedBrackets) {
  struct Case {
    std::string pattern;
    std::string error;
  };
  const Case cases[] = {
      {"[abc", "unclosed '[' at offset 0 in glob pattern \"[abc\""},
      {"doc-[", "unclosed '[' at offset 4 in glob pattern \"doc-[\""},
      {"[]", "unclosed '[' at offset 0 in glob pattern \"[]\""},
      {"[!]", "unclosed '[' at offset 0 in glob pattern \"[!]\""},
      {"a[b-", "unclosed '[' at offset 1 in glob pattern \"a[b-\""},
      {"x[z-a]", "invalid range 'z-a' at offset 1 in glob pattern \"x[z-a]\""},
  };
  for (const Case& c : cases) {
    const auto glob = GlobPattern::compile(c.pattern);
    ASSERT_FALSE(glob.has_value()) << c.pattern;
    EXPECT_EQ(glob.error().text, c.error) << c.pattern;
  }
}

}  // namespace
}  // namespace zolva::base
