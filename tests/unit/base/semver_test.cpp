/*
 * Checks `parse_version`, `Version::text` and `compare_versions`. Parsing drops leading lowercase
 * "v"s and keeps major, minor and patch as 64-bit unsigned numbers. Pre-release and build
 * identifiers are kept as strings, which is why numeric identifiers have no size limit. `text()`
 * writes the canonical form without the "v". Comparison follows semver precedence and then breaks
 * ties on build metadata, and `==` must agree with it.
 */
#include "base/semver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zolva::base {
namespace {

// Records a parse failure with its text and answers a default `Version`, so that the calling test
// can go on. The conditional keeps `error()` from being called on a success.
Version parsed(std::string_view text) {
  auto v = parse_version(text);
  EXPECT_TRUE(v.has_value()) << text << ": " << (v ? "" : v.error().text);
  return v.value_or(Version{});
}

TEST(SemverParse, AcceptsStrictSemverAfterLeadingLowerCaseV) {
  struct Case {
    std::string input;
    Version expected;
    std::string text;
  };
  // Every leading "v" is dropped, so "vv1.2.0" prints as "1.2.0". 18446744073709551615, the
  // largest 64-bit unsigned value, is still accepted as a number.
  const Case cases[] = {
      {"1.2.3", {1, 2, 3, {}, {}}, "1.2.3"},
      {"0.0.0", {0, 0, 0, {}, {}}, "0.0.0"},
      {"v1.0.1", {1, 0, 1, {}, {}}, "1.0.1"},
      {"vv1.2.0", {1, 2, 0, {}, {}}, "1.2.0"},
      {"1.2.0-beta.1+7", {1, 2, 0, {"beta", "1"}, {"7"}}, "1.2.0-beta.1+7"},
      {"18446744073709551615.0.18446744073709551615",
       {18446744073709551615u, 0, 18446744073709551615u, {}, {}},
       "18446744073709551615.0.18446744073709551615"},
      {"1.0.0-0", {1, 0, 0, {"0"}, {}}, "1.0.0-0"},
      {"1.0.0-0A.is.legal", {1, 0, 0, {"0A", "is", "legal"}, {}}, "1.0.0-0A.is.legal"},
      {"1.0.0-x-y-z.--", {1, 0, 0, {"x-y-z", "--"}, {}}, "1.0.0-x-y-z.--"},
      // Numeric pre-release identifiers have no size limit.
      {"1.0.0-99999999999999999999999",
       {1, 0, 0, {"99999999999999999999999"}, {}},
       "1.0.0-99999999999999999999999"},
      // Build metadata may have leading zeros.
      {"1.0.0+0001.build", {1, 0, 0, {}, {"0001", "build"}}, "1.0.0+0001.build"},
      {"1.0.0-alpha+001", {1, 0, 0, {"alpha"}, {"001"}}, "1.0.0-alpha+001"},
      {"1.0.0+21AF26D3----117B344092BD",
       {1, 0, 0, {}, {"21AF26D3----117B344092BD"}},
       "1.0.0+21AF26D3----117B344092BD"},
  };
  for (const Case& c : cases) {
    const Version v = parsed(c.input);
    EXPECT_EQ(v, c.expected) << c.input;
    EXPECT_EQ(v.text(), c.text) << c.input;
  }
}

TEST(SemverParse, RefusesWithExactText) {
  struct Case {
    std::string input;
    std::string error;
  };
  const Case cases[] = {
      {"", "empty string, expected a semver version"},
      {"v", "empty string, expected a semver version"},
      {"vv", "empty string, expected a semver version"},
      {"V1.2.0", "unexpected character 'V' while parsing major version number"},
      {" 1.2.3", "unexpected character ' ' while parsing major version number"},
      {"-1.2.3", "unexpected character '-' while parsing major version number"},
      {"1", "unexpected end of input while parsing major version number"},
      {"1.", "unexpected end of input while parsing minor version number"},
      {"1.2", "unexpected end of input while parsing minor version number"},
      {"1.2.", "unexpected end of input while parsing patch version number"},
      {"1.x.3", "unexpected character 'x' while parsing minor version number"},
      {"1x", "unexpected character 'x' after major version number"},
      {"1.2x", "unexpected character 'x' after minor version number"},
      {"1.2.3x", "unexpected character 'x' after patch version number"},
      {"1.2.3 ", "unexpected character ' ' after patch version number"},
      {"01.2.3", "invalid leading zero in major version number"},
      {"1.02.3", "invalid leading zero in minor version number"},
      {"1.2.00", "invalid leading zero in patch version number"},
      {"18446744073709551616.0.0", "value of major version number exceeds u64::MAX"},
      {"1.2.18446744073709551616", "value of patch version number exceeds u64::MAX"},
      {"1.2.99999999999999999999", "value of patch version number exceeds u64::MAX"},
      {"1.2.3-", "empty identifier segment in pre-release identifier"},
      {"1.2.3-a..b", "empty identifier segment in pre-release identifier"},
      {"1.2.3-a.", "empty identifier segment in pre-release identifier"},
      {"1.2.3-+b", "empty identifier segment in pre-release identifier"},
      {"1.2.3+", "empty identifier segment in build metadata"},
      {"1.2.3+a..b", "empty identifier segment in build metadata"},
      {"1.2.3-01", "invalid leading zero in pre-release identifier"},
      {"1.2.3-rc.00", "invalid leading zero in pre-release identifier"},
      {"1.2.3-$", "unexpected character '$' while parsing pre-release identifier"},
      {"1.2.3+$", "unexpected character '$' while parsing build metadata"},
      {"1.2.3-a$", "unexpected character '$' after pre-release identifier"},
      {"1.2.3+a+b", "unexpected character '+' after build metadata"},
      {"1.2.3+a_b", "unexpected character '_' after build metadata"},
      // The character is shown whole, escaped when it is not printable or not UTF-8,
      // so that the text stays valid UTF-8.
      {"1.2.3-é", "unexpected character 'é' while parsing pre-release identifier"},
      {"1.2.3\x01", "unexpected character '\\u{1}' after patch version number"},
      {"1.2.3\xFF", "unexpected character '\\x{ff}' after patch version number"},
      {"1.2.3\xC3", "unexpected character '\\x{c3}' after patch version number"},
      {"1.2.3'", "unexpected character '\\'' after patch version number"},
  };
  for (const Case& c : cases) {
    const auto v = parse_version(c.input);
    ASSERT_FALSE(v.has_value()) << c.input;
    EXPECT_EQ(v.error().text, c.error) << c.input;
  }
}

// Turns an ordering into a word, so that a mismatch prints readable names instead of the ordering
// object.
std::string order_name(std::strong_ordering order) {
  return order < 0 ? "less" : order > 0 ? "greater" : "equal";
}

TEST(SemverCompare, RanksPairsIncludingBuildMetadata) {
  struct Case {
    std::string a;
    std::string b;
    std::strong_ordering expected;
  };
  // Build metadata counts only when everything else ties, and a version that has it ranks above
  // one that does not. Numeric identifiers compare by value, so "007" < "8". At equal value the
  // shorter text comes first, so "1" < "01". A numeric identifier ranks below an alphanumeric one,
  // so "10" < "a" and "a.b" > "a.1". A shorter list with an equal prefix comes first, and digit
  // strings longer than 64 bits still compare by value.
  const Case cases[] = {
      {"1.0.1", "1.0.1", std::strong_ordering::equal},
      {"v1.0.1", "1.0.1", std::strong_ordering::equal},
      {"1.0.1+build", "1.0.1", std::strong_ordering::greater},
      {"1.0.2-rc.1", "1.0.1", std::strong_ordering::greater},
      {"1.0.1-rc.1", "1.0.1", std::strong_ordering::less},
      {"1.10.0", "1.9.0", std::strong_ordering::greater},
      {"2.0.0", "1.99.99", std::strong_ordering::greater},
      {"1.0.10", "1.0.9", std::strong_ordering::greater},
      {"1.0.0-Alpha", "1.0.0-alpha", std::strong_ordering::less},  // ASCII order
      {"1.0.0-18446744073709551616", "1.0.0-18446744073709551615", std::strong_ordering::greater},
      {"1.0.0-rc.1+zzz", "1.0.0-rc.2", std::strong_ordering::less},  // pre-release decides first
      {"1.0.0-rc.1+b", "1.0.0-rc.1", std::strong_ordering::greater},
      {"1.0.0+2", "1.0.0+10", std::strong_ordering::less},
      {"1.0.0+10", "1.0.0+a", std::strong_ordering::less},
      {"1.0.0+a", "1.0.0+b", std::strong_ordering::less},
      {"1.0.0+a", "1.0.0+a.1", std::strong_ordering::less},
      {"1.0.0+a.b", "1.0.0+a.1", std::strong_ordering::greater},
      {"1.0.0+007", "1.0.0+8", std::strong_ordering::less},  // by value, not by text
      {"1.0.0+1", "1.0.0+01", std::strong_ordering::less},   // same value: shorter first
      {"1.0.0+99999999999999999999999", "1.0.0+99999999999999999999998",
       std::strong_ordering::greater},
      {"1.0.0+100000000000000000000000", "1.0.0+99999999999999999999999",
       std::strong_ordering::greater},
  };
  for (const Case& c : cases) {
    const Version a = parsed(c.a);
    const Version b = parsed(c.b);
    EXPECT_EQ(order_name(compare_versions(a, b)), order_name(c.expected)) << c.a << " vs " << c.b;
    // Swapping the arguments must reverse the order, since `0 <=> expected` turns less into
    // greater and back. The next check requires `==` to hold only for equal, so "1.0.1+build" is
    // not equal to "1.0.1".
    EXPECT_EQ(order_name(compare_versions(b, a)), order_name(0 <=> c.expected))
        << c.b << " vs " << c.a;
    EXPECT_EQ(a == b, c.expected == 0) << c.a << " vs " << c.b;
  }
}

// The list is in ascending order. Comparing all 8 × 8 pairs against `i <=> j` checks every step,
// both directions and each version with itself. "beta.2" < "beta.11" holds because numeric
// identifiers compare by value.
TEST(SemverCompare, FollowsSemverPreReleaseChain) {
  const std::vector<std::string> chain = {
      "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
      "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",       "1.0.0",
  };
  for (std::size_t i = 0; i < chain.size(); ++i) {
    for (std::size_t j = 0; j < chain.size(); ++j) {
      const auto order = compare_versions(parsed(chain[i]), parsed(chain[j]));
      EXPECT_EQ(order_name(order), order_name(i <=> j)) << chain[i] << " vs " << chain[j];
    }
  }
}

}  // namespace
}  // namespace zolva::base
