// What the web-platform data leaves out for patterns written as one text: repeated groups,
// syntax errors, and inputs long or hostile enough to hurt a backtracking matcher.
#include "base/url_pattern.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zolva::base {
namespace {

std::optional<UrlPatternResult> exec(const std::string& pattern_text, const std::string& input) {
  const auto pattern = UrlPattern::compile(pattern_text);
  EXPECT_TRUE(pattern.has_value()) << pattern_text << ": " << pattern.error().text;
  const auto url = parse_url(input);
  EXPECT_TRUE(url.has_value()) << input;
  if (!pattern || !url) return std::nullopt;
  return (*pattern)->exec(*url);
}

TEST(UrlPattern, PathGroupsWithModifiers) {
  struct Case {
    std::string pattern;
    std::string input;
    bool matches;
    std::optional<std::string> group;  // the pathname's first group; none: undefined
  };
  const std::vector<Case> cases = {
      {"https://h/:p+", "https://h/a/b/c", true, "a/b/c"},
      {"https://h/:p+", "https://h/", false, {}},
      {"https://h/:p*", "https://h/a/b", true, "a/b"},
      {"https://h/:p*", "https://h/", false, {}},  // the "/" belongs to the repeated group
      {"https://h/x{/:p}*", "https://h/x", true, {}},
      {"https://h/:p?", "https://h/a", true, "a"},
      {"https://h/:p?", "https://h/a/b", false, {}},
      {"https://h/x/:id(\\d+)", "https://h/x/42", true, "42"},
      {"https://h/x/:id(\\d+)", "https://h/x/4a", false, {}},
      {"https://h/(a|b)/*", "https://h/b/zz", true, "b"},
      {"https://h/caf%C3%A9/:rest", "https://h/café/x", true, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + " " + c.input);
    const auto result = exec(c.pattern, c.input);
    ASSERT_EQ(result.has_value(), c.matches);
    if (!result) continue;
    const auto& groups = (*result)[UrlComponent::pathname].groups;
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.front().value, c.group);
  }
}

TEST(UrlPattern, RefusesBadSyntax) {
  const std::vector<std::string> patterns = {
      "https://h/:",            // a name is missing
      "https://h/(",            // an unclosed regexp group
      "https://h/()",           // an empty regexp group
      "https://h/((x))",        // a capturing group inside a group
      "https://h/:a/:a",        // a repeated name
      "https://h/{x",           // an unclosed brace
      "https://h/(x[)",         // a regexp the engine refuses
      "https://h/a\\",          // a lone backslash at the end
      "https://ex ample.com/",  // a host the URL parser refuses
      "https://h:99999/",       // a port out of range
      "/no/protocol",
  };
  for (const std::string& pattern : patterns) {
    const auto compiled = UrlPattern::compile(pattern);
    ASSERT_FALSE(compiled.has_value()) << pattern;
    EXPECT_TRUE(compiled.error().text.starts_with("invalid URL pattern: ")) << pattern;
  }
}

// A backtracking matcher that recursed per character would run out of stack here.
TEST(UrlPattern, MatchesVeryLongInputs) {
  const std::string segment(300'000, 'a');
  const auto result = exec("https://h/:first/*", "https://h/" + segment + "/" + segment);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ((*result)[UrlComponent::pathname].groups.front().value, segment);
}

// Exponential backtracking hits the engine's limit and counts as no match.
TEST(UrlPattern, RunawayExpressionsEndAsNoMatch) {
  const std::string input = "https://h/" + std::string(80, 'a') + "cx";
  EXPECT_FALSE(exec("https://h/((?:a|aa)*c)", input).has_value());
}

}  // namespace
}  // namespace zolva::base
