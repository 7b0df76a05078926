#pragma once
// Texts for JSON that does not have the shape the updater reads (its settings and the
// update feed), in one style: "missing field `version`", "duplicate field `url`",
// "invalid type: number `5`, expected a string in field `notes`" (strings as JSON,
// `null`, arrays and objects by kind only).
#include <nlohmann/json.hpp>
#include <string_view>

#include "base/result.hpp"

namespace zolva::shell {

base::Error missing_field(std::string_view field);
base::Error duplicate_field(std::string_view field);
// `expected` reads like "a string" or "a string or null"; `field` is a dotted path, empty
// for the document itself.
base::Error invalid_type(const nlohmann::ordered_json& value, std::string_view expected,
                         std::string_view field);

}  // namespace zolva::shell
