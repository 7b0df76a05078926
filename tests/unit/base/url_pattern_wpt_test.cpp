// Runs the web-platform-tests URL pattern data for patterns written as one text with one
// text as input, the form in which this program writes and uses its patterns.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "base/url.hpp"
#include "base/url_pattern.hpp"

namespace zolva::base {
namespace {

using nlohmann::json;
using Groups = std::map<std::string, std::optional<std::string>>;

json load_cases() {
  std::ifstream in(std::string(ZOLVA_TEST_DATA) + "/wpt/urlpatterntestdata.json", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

// The pattern is one text (no base URL, no options) and the input, if any, one text.
bool is_single_text_case(const json& test) {
  const json& pattern = test["pattern"];
  if (pattern.size() != 1 || !pattern[0].is_string()) return false;
  if (!test.contains("inputs")) return true;
  return test["inputs"].size() == 1 && test["inputs"][0].is_string();
}

bool is_exactly_empty(const json& test, const std::string& component) {
  if (!test.contains("exactly_empty_components")) return false;
  for (const auto& name : test["exactly_empty_components"]) {
    if (name == component) return true;
  }
  return false;
}

// A part the data leaves out is "*", or "" when the data says it is exactly empty.
std::string expected_pattern(const json& test, const std::string& component) {
  const json expected = test.value("expected_obj", json::object());
  if (expected.contains(component)) return expected[component];
  return is_exactly_empty(test, component) ? "" : "*";
}

// A part the data leaves out matched "" through "*" (group "0" = ""), or through "".
std::pair<std::string, Groups> expected_match(const json& test, const std::string& component) {
  const json expected = test.value("expected_match", json::object());
  if (!expected.contains(component)) {
    if (is_exactly_empty(test, component)) return {"", {}};
    return {"", {{"0", ""}}};
  }
  Groups groups;
  for (const auto& [name, value] : expected[component]["groups"].items()) {
    groups[name] = value.is_null() ? std::nullopt : std::optional<std::string>(value);
  }
  return {expected[component]["input"], groups};
}

Groups groups_of(const ComponentMatch& match) {
  Groups groups;
  for (const auto& group : match.groups) groups[group.name] = group.value;
  return groups;
}

void check_match(const json& test, const UrlPattern& pattern) {
  const auto url = parse_url(test["inputs"][0].get<std::string>());
  const auto result = url ? pattern.exec(*url) : std::nullopt;
  if (test.value("expected_match", json()).is_null()) {
    EXPECT_FALSE(result.has_value());
    return;
  }
  ASSERT_TRUE(result.has_value());
  for (const UrlComponent component : kUrlComponents) {
    const std::string name(url_component_name(component));
    const auto [input, groups] = expected_match(test, name);
    EXPECT_EQ((*result)[component].input, input) << name;
    EXPECT_EQ(groups_of((*result)[component]), groups) << name;
  }
}

TEST(UrlPatternWpt, SingleTextPatternsMatchLikeBrowsers) {
  const json cases = load_cases();
  ASSERT_FALSE(cases.empty());
  for (const json& test : cases) {
    if (!is_single_text_case(test)) continue;
    const auto text = test["pattern"][0].get<std::string>();
    SCOPED_TRACE(text);
    const auto pattern = UrlPattern::compile(text);
    if (test.value("expected_obj", json()) == "error") {
      EXPECT_FALSE(pattern.has_value());
      continue;
    }
    ASSERT_TRUE(pattern.has_value()) << pattern.error().text;
    for (const UrlComponent component : kUrlComponents) {
      const std::string name(url_component_name(component));
      EXPECT_EQ((*pattern)->pattern_string(component), expected_pattern(test, name)) << name;
    }
    if (test.contains("inputs")) check_match(test, **pattern);
  }
}

}  // namespace
}  // namespace zolva::base
