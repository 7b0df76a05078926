/*
 * Compiles one URL part's pattern into a list of parts, then keeps the cheapest matcher that gives
 * the same answer. A lone "*" matches any input and reports it as its one group. Text with no
 * groups is compared as a whole string. Anything else runs the regular expression built from the
 * parts. match pairs each capture with the group name at the same position, and
 * matches_special_scheme runs a protocol pattern against six scheme names.
 */
#include "base/url_pattern_component.hpp"

#include <algorithm>
#include <utility>

#include "base/url_pattern_writer.hpp"

namespace zolva::base {

namespace {

// A modifier, prefix or suffix would add regexp text around the wildcard. Without them every input
// matches, so no expression needs to run.
bool is_lone_wildcard(const std::vector<PatternPart>& parts) {
  return parts.size() == 1 && parts[0].type == PatternPartType::full_wildcard &&
         parts[0].modifier == PatternModifier::none && parts[0].prefix.empty() &&
         parts[0].suffix.empty();
}

// An empty list also counts as plain text, because all_of on no elements is true. An empty pattern
// then matches only "", since joined_text gives "".
bool is_plain_text(const std::vector<PatternPart>& parts) {
  return std::ranges::all_of(parts, [](const PatternPart& part) {
    return part.type == PatternPartType::fixed_text && part.modifier == PatternModifier::none;
  });
}

std::string joined_text(const std::vector<PatternPart>& parts) {
  std::string text;
  for (const PatternPart& part : parts) text += part.value;
  return text;
}

}  // namespace

Result<PatternComponent> PatternComponent::compile(std::string_view pattern,
                                                   const PatternOptions& options,
                                                   const PatternEncoder& encode) {
  auto parts = ZOLVA_TRY(parse_pattern(pattern, options, encode));
  PatternRegexp regexp = write_pattern_regexp(parts, options);
  std::string pattern_string = write_pattern_string(parts, options);
  if (is_lone_wildcard(parts)) {
    return PatternComponent(std::move(pattern_string), std::move(regexp.names), AnyText{});
  }
  if (is_plain_text(parts)) {
    // Plain text has no groups, so the list of names stays empty.
    return PatternComponent(std::move(pattern_string), {}, joined_text(parts));
  }
  auto compiled = ZOLVA_TRY(PatternRegex::compile(regexp.source));
  return PatternComponent(std::move(pattern_string), std::move(regexp.names), std::move(compiled));
}

std::optional<ComponentMatch> PatternComponent::match(std::string_view input) const {
  ComponentMatch result{std::string(input), {}};
  if (std::holds_alternative<AnyText>(matcher_)) {
    // The whole input is the value of the wildcard's group, under the first and only name.
    result.groups.push_back({names_.front(), result.input});
    return result;
  }
  if (const auto* text = std::get_if<std::string>(&matcher_)) {
    // Compared byte for byte. The pattern's text was already put in canonical form by the encoder
    // when the part was parsed.
    if (*text != input) return std::nullopt;
    return result;
  }
  auto captures = std::get<PatternRegex>(matcher_).match(input);
  if (!captures) return std::nullopt;
  // A named group inside a regexp group captures too; never read past the pattern's groups.
  const std::size_t count = std::min(captures->size(), names_.size());
  // Capture i belongs to names_[i]. Unmatched optional groups keep their empty optional value.
  for (std::size_t i = 0; i < count; ++i) {
    result.groups.push_back({names_[i], std::move((*captures)[i])});
  }
  return result;
}

// "http{s}?" matches "http", so the result is true. "data" matches none of the six names, so it is
// false.
bool matches_special_scheme(const PatternComponent& protocol) {
  constexpr std::string_view kSpecialSchemes[] = {"ftp", "file", "http", "https", "ws", "wss"};
  return std::ranges::any_of(
      kSpecialSchemes, [&](std::string_view scheme) { return protocol.match(scheme).has_value(); });
}

}  // namespace zolva::base
