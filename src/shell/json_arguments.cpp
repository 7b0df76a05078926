/*
 * Reads one command argument as an unsigned 32-bit number from parsed JSON. On failure it builds a
 * rejection text that starts with the key and the command and ends by describing the value's kind.
 * The integer is taken from whichever of the library's unsigned or signed forms holds it; anything
 * else, floats included, goes to the mismatch text.
 */
#include "shell/json_arguments.hpp"

#include <limits>
#include <string>

namespace zolva::shell {

namespace {

// How the JSON reader describes a value it cannot take as an unsigned 32-bit number.
std::string describe_mismatch(const nlohmann::json& value) {
  constexpr std::string_view kExpected = ", expected u32";
  switch (value.type()) {
    // Integers reach here only when out of range, such as -1 or 4294967296, so the text calls the
    // value invalid rather than its type.
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_integer:
      return "invalid value: integer `" + value.dump() + "`" + std::string(kExpected);
    case nlohmann::json::value_t::number_float:
      return "invalid type: floating point `" + value.dump() + "`" + std::string(kExpected);
    case nlohmann::json::value_t::string:
      // dump() of a string already includes its quotes, so no backticks are added.
      return "invalid type: string " + value.dump() + std::string(kExpected);
    case nlohmann::json::value_t::boolean:
      return "invalid type: boolean `" + value.dump() + "`" + std::string(kExpected);
    case nlohmann::json::value_t::null:
      return "invalid type: null" + std::string(kExpected);
    case nlohmann::json::value_t::array:
      return "invalid type: sequence" + std::string(kExpected);
    default:
      return "invalid type: map" + std::string(kExpected);
  }
}

}  // namespace

base::Result<std::uint32_t> read_u32_argument(const nlohmann::json& arguments,
                                              std::string_view command, std::string_view key) {
  const std::string prefix =
      "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: ";
  // A non-object, such as null or an array, is reported as the key being missing.
  if (!arguments.is_object() || !arguments.contains(key)) {
    return base::fail(prefix + "command " + std::string(command) + " missing required key " +
                      std::string(key));
  }
  const auto& value = arguments.at(key);
  constexpr auto kLargest = std::numeric_limits<std::uint32_t>::max();
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= kLargest) {
    return static_cast<std::uint32_t>(value.get<std::uint64_t>());
  }
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
      value.get<std::int64_t>() <= kLargest) {
    return static_cast<std::uint32_t>(value.get<std::int64_t>());
  }
  return base::fail(prefix + describe_mismatch(value));
}

}  // namespace zolva::shell
