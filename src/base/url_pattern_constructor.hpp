#pragma once
// A URL pattern written as one text ("https://*.example.com/:id") cut into the patterns of
// its eight URL parts. Safe on any thread.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zolva::base {

enum class UrlComponent { protocol, username, password, hostname, port, pathname, search, hash };

inline constexpr std::array<UrlComponent, 8> kUrlComponents{
    UrlComponent::protocol, UrlComponent::username, UrlComponent::password, UrlComponent::hostname,
    UrlComponent::port,     UrlComponent::pathname, UrlComponent::search,   UrlComponent::hash};

// "protocol", "username", ... as the URL Pattern API names them.
std::string_view url_component_name(UrlComponent component);

// The pattern of each URL part; a part the text leaves out is none.
struct UrlPatternInit {
  std::array<std::optional<std::string>, kUrlComponents.size()> parts;

  std::optional<std::string>& operator[](UrlComponent c) {
    return parts[static_cast<std::size_t>(c)];
  }
  const std::optional<std::string>& operator[](UrlComponent c) const {
    return parts[static_cast<std::size_t>(c)];
  }
};

// Finds where each part begins, as the URL Pattern constructor does for a text: parts inside
// "{...}" groups never end a part, "\:" counts like ":", and a text that names a host but no
// port gets the port "" (only the scheme's default port). A text without "scheme:" reads as
// a path alone. Fails only when the protocol's pattern does not compile.
Result<UrlPatternInit> parse_constructor_string(std::string_view text);

}  // namespace zolva::base
