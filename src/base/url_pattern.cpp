/*
 * Builds a UrlPattern from a pattern text or from per-part patterns, and matches it against parsed
 * URLs. create strips URL delimiters, turns absent parts into "*" and drops a special scheme's
 * default port. It then compiles each part in kUrlComponents order, with options and a
 * canonicalizing encoder chosen by recipe_for. Once the protocol part is compiled, whether it can
 * match a special scheme decides how the later hostname and pathname parts are read. exec matches
 * the URL's eight texts part by part and fails on the first miss.
 */
#include "base/url_pattern.hpp"

#include <utility>

#include "base/url_pattern_canonical.hpp"

namespace zolva::base {

namespace {

// "[...]", "{[...]}" and "\[...]" are IPv6 addresses, which the host parser cannot read in
// pieces.
bool is_ipv6_pattern(std::string_view hostname) {
  // "[::1]" and "{[::1]}" count; a single byte never does.
  if (hostname.size() < 2) return false;
  return hostname[0] == '[' || ((hostname[0] == '{' || hostname[0] == '\\') && hostname[1] == '[');
}

// A pattern's parts may carry the delimiters of the URL's own syntax ("https:", "?q", "#h").
void strip_delimiters(UrlPatternInit& init) {
  if (auto& protocol = init[UrlComponent::protocol]; protocol && protocol->ends_with(':')) {
    protocol->pop_back();
  }
  if (auto& search = init[UrlComponent::search]; search && search->starts_with('?')) {
    search->erase(0, 1);
  }
  if (auto& hash = init[UrlComponent::hash]; hash && hash->starts_with('#')) hash->erase(0, 1);
}

// The default port vanishes when a URL is parsed, so "https://h:443" must mean port "".
void drop_default_port(UrlPatternInit& init) {
  // Both parts are present here, because create fills missing parts with "*" before calling this.
  const std::string& protocol = *init[UrlComponent::protocol];
  const auto port = default_port(protocol);
  // For example, protocol "https" with port "443" becomes port "".
  if (is_special_scheme(protocol) && port && *init[UrlComponent::port] == std::to_string(*port)) {
    init[UrlComponent::port] = "";
  }
}

// Options are held by reference; recipe_for binds them only to the named option sets.
struct ComponentRecipe {
  const PatternOptions& options;
  PatternEncoder encode;
};

// How each part's pattern is read, given what the protocol's pattern says about the scheme.
ComponentRecipe recipe_for(UrlComponent component, const UrlPatternInit& init, bool special) {
  switch (component) {
    case UrlComponent::protocol:
      return {kDefaultPatternOptions, canonicalize_protocol};
    case UrlComponent::username:
      return {kDefaultPatternOptions, canonicalize_username};
    case UrlComponent::password:
      return {kDefaultPatternOptions, canonicalize_password};
    case UrlComponent::hostname:
      if (is_ipv6_pattern(*init[UrlComponent::hostname])) {
        return {kHostnamePatternOptions, canonicalize_ipv6_hostname};
      }
      // The lambda captures `special` by value, so the encoder keeps the syntax decided when the
      // recipe was made.
      return {kHostnamePatternOptions, [special](std::string_view value) {
                return canonicalize_hostname(value,
                                             special ? HostSyntax::special : HostSyntax::opaque);
              }};
    case UrlComponent::port:
      return {kDefaultPatternOptions, canonicalize_port};
    case UrlComponent::pathname:
      // Special schemes get pathname options and path canonicalization; other schemes are read as
      // opaque paths.
      if (special) return {kPathnamePatternOptions, canonicalize_pathname};
      return {kDefaultPatternOptions, canonicalize_opaque_pathname};
    case UrlComponent::search:
      return {kDefaultPatternOptions, canonicalize_search};
    case UrlComponent::hash:
      return {kDefaultPatternOptions, canonicalize_hash};
  }
  return {kDefaultPatternOptions, canonicalize_hash};
}

// The eight texts of a parsed URL that the parts' patterns are matched against.
std::array<std::string, kUrlComponents.size()> url_parts(const Url& url) {
  return {url.scheme,      url.username,   url.password,           url.hostname(),
          url.port_text(), url.pathname(), url.query.value_or(""), url.fragment.value_or("")};
}

}  // namespace

Result<UrlPatternInit> parse_pattern_text(std::string_view text) {
  auto init = parse_constructor_string(text);
  // A failed parse passes through unchanged; only a successful parse without a protocol is
  // refused.
  if (init && !(*init)[UrlComponent::protocol]) {
    return fail("invalid URL pattern: no protocol in \"" + std::string(text) + "\"");
  }
  return init;
}

Result<std::shared_ptr<const UrlPattern>> UrlPattern::compile(std::string_view text) {
  auto init = ZOLVA_TRY(parse_pattern_text(text));
  return create(std::move(init));
}

Result<std::shared_ptr<const UrlPattern>> UrlPattern::create(UrlPatternInit init) {
  strip_delimiters(init);
  for (auto& part : init.parts) {
    // An absent part matches anything.
    if (!part) part = "*";
  }
  // Runs after the fill, so both protocol and port are present to compare.
  drop_default_port(init);
  std::vector<PatternComponent> components;
  components.reserve(kUrlComponents.size());
  bool special = false;
  for (const UrlComponent component : kUrlComponents) {
    const ComponentRecipe recipe = recipe_for(component, init, special);
    auto compiled =
        ZOLVA_TRY(PatternComponent::compile(*init[component], recipe.options, recipe.encode));
    // The hostname and pathname recipes read this flag, so they depend on coming after protocol in
    // kUrlComponents.
    if (component == UrlComponent::protocol) special = matches_special_scheme(compiled);
    components.push_back(std::move(compiled));
  }
  // The constructor is private, so std::make_shared cannot reach it.
  return std::shared_ptr<const UrlPattern>(new UrlPattern(std::move(components)));
}

std::optional<UrlPatternResult> UrlPattern::exec(const Url& url) const {
  auto inputs = url_parts(url);
  UrlPatternResult result;
  // inputs and components_ share kUrlComponents order, so index i pairs each URL text with its
  // part's pattern.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    auto matched = components_[i].match(inputs[i]);
    if (!matched) return std::nullopt;
    result.parts[i] = std::move(*matched);
  }
  return result;
}

}  // namespace zolva::base
