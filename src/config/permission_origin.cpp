/*
 * Compiles an origin text into a URL pattern after widening the query, fragment and path that an
 * origin leaves unstated.
 */
#include "config/permission_origin.hpp"

#include <optional>
#include <string>
#include <utility>

namespace zolva::config {

namespace {

// Example: a path of "/" becomes "*", while a query of "a=1" is kept as written.
void widen(std::optional<std::string>& part, std::string_view also_any = {}) {
  if (!part || part->empty() || (!also_any.empty() && *part == also_any)) part.emplace("*");
}

}  // namespace

base::Result<std::shared_ptr<const base::UrlPattern>> compile_origin_pattern(
    std::string_view source) {
  using base::UrlComponent;
  auto init = ZOLVA_TRY(base::parse_pattern_text(source));
  widen(init[UrlComponent::search]);
  widen(init[UrlComponent::hash]);
  widen(init[UrlComponent::pathname], "/");
  return base::UrlPattern::create(std::move(init));
}

}  // namespace zolva::config
