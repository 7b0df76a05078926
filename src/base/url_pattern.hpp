#pragma once
// URL patterns as browsers define them (the WHATWG URL Pattern standard), in the form of one
// text: "https://*.example.com/:section/*". Each of the eight URL parts has its own pattern:
// fixed text, named groups ":id", wildcards "*", regexp groups "(\d+)", braces "{...}" and
// the modifiers "?", "*", "+".
//
// Matching uses PCRE2 for the parts that need a regular expression; plain text and a lone
// "*" are compared directly. Regexp groups are read with PCRE2's syntax, which agrees with
// JavaScript's for what patterns use (groups, alternation, classes, lookahead, lazy
// repeats); patterns may not take the options object (ignoreCase) or a base URL.
//
// A compiled pattern is immutable; share it as std::shared_ptr<const UrlPattern> between
// threads freely.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "base/url.hpp"
#include "base/url_pattern_component.hpp"
#include "base/url_pattern_constructor.hpp"

namespace zolva::base {

struct UrlPatternResult {
  std::array<ComponentMatch, kUrlComponents.size()> parts;
  const ComponentMatch& operator[](UrlComponent c) const {
    return parts[static_cast<std::size_t>(c)];
  }
};

// The parts of a pattern text that has no base URL to take a protocol from, so it must name
// its own ("https://..." or "data\:..."). Fails with "invalid URL pattern: ...".
Result<UrlPatternInit> parse_pattern_text(std::string_view text);

class UrlPattern {
 public:
  // `text` as parse_pattern_text reads it; parts that it leaves out match anything.
  static Result<std::shared_ptr<const UrlPattern>> compile(std::string_view text);

  // From the patterns of single parts; a part that is none matches anything.
  static Result<std::shared_ptr<const UrlPattern>> create(UrlPatternInit init);

  // The normalised pattern of one part ("*" for a part that matches anything).
  const std::string& pattern_string(UrlComponent c) const {
    return components_[static_cast<std::size_t>(c)].pattern_string();
  }

  std::optional<UrlPatternResult> exec(const Url& url) const;
  bool test(const Url& url) const { return exec(url).has_value(); }

 private:
  explicit UrlPattern(std::vector<PatternComponent> components)
      : components_(std::move(components)) {}

  std::vector<PatternComponent> components_;  // one per UrlComponent, in its order
};

}  // namespace zolva::base
