/*
 * Builds the base::Error texts for JSON of the wrong shape; invalid_type names the offending value
 * through describe and adds the field path only when one is given, so a check on the document
 * itself reads "invalid type: array, expected an object".
 */
#include "shell/update/update_json_errors.hpp"

#include <string>

namespace zolva::shell {

namespace {

// Scalars with their value, containers by kind only: a whole object would drown the text.
std::string describe(const nlohmann::ordered_json& value) {
  // Null, arrays and objects give only their type name, e.g. "null" or "object", never their
  // contents.
  if (value.is_structured() || value.is_null()) return value.type_name();
  if (value.is_string()) return "string " + value.dump();
  return std::string(value.type_name()) + " `" + value.dump() + "`";
}

}  // namespace

base::Error missing_field(std::string_view field) {
  return base::Error{"missing field `" + std::string(field) + "`"};
}

base::Error duplicate_field(std::string_view field) {
  return base::Error{"duplicate field `" + std::string(field) + "`"};
}

base::Error invalid_type(const nlohmann::ordered_json& value, std::string_view expected,
                         std::string_view field) {
  std::string text = "invalid type: " + describe(value) + ", expected " + std::string(expected);
  if (!field.empty()) text += " in field `" + std::string(field) + "`";
  return base::Error{std::move(text)};
}

}  // namespace zolva::shell
