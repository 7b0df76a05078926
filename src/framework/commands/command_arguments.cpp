/*
 * Reads typed arguments out of one command's JSON object and builds every rejection through
 * invalid, so each message carries the key and the command name. value is the required lookup the
 * typed readers start from; each reader then checks the JSON kind and returns mismatch on the
 * wrong one. Integers go through whole_number, which accepts a non-negative JSON integer up to a
 * bound whether it is stored signed or unsigned, and not_integer tells a wrong type from an
 * integer out of range.
 */
#include "framework/commands/command_arguments.hpp"

#include <limits>

#include "framework/page_channel.hpp"

namespace zolva::framework {

std::string describe_json(const nlohmann::json& value) {
  // Integers, floats, booleans and strings show their text; arrays and binary are "sequence", and
  // objects and anything else fall to "map".
  switch (value.type()) {
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_integer:
      return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string:
      // Strings are dumped with replacement of invalid UTF-8, so a bad byte from a page does not
      // throw while the rejection is being built.
      return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case nlohmann::json::value_t::boolean:
      return "boolean `" + value.dump() + "`";
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::binary:
      return "sequence";
    default:
      return "map";
  }
}

std::optional<std::uint64_t> whole_number(const nlohmann::json& value, std::uint64_t max) {
  std::uint64_t number = 0;
  // A non-negative integer may be stored as either number_unsigned or number_integer, so both are
  // read; negatives and floats fail, so 3.0 is not a whole number.
  if (value.is_number_unsigned()) {
    number = value.get<std::uint64_t>();
  } else if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    number = static_cast<std::uint64_t>(value.get<std::int64_t>());
  } else {
    return std::nullopt;
  }
  // The bound is checked after reading: for u32, 4294967296 gives none; for bytes, 256 gives none.
  if (number > max) return std::nullopt;
  return number;
}

base::Error CommandArguments::invalid(std::string_view key, std::string_view what) const {
  return base::Error{"invalid args `" + std::string(key) + "` for command `" +
                     std::string(command_) + "`: " + std::string(what)};
}

base::Error CommandArguments::mismatch(std::string_view key, const nlohmann::json& value,
                                       std::string_view expected) const {
  return invalid(key,
                 "invalid type: " + describe_json(value) + ", expected " + std::string(expected));
}

// An integer of the wrong range is a wrong value rather than a wrong type.
base::Error CommandArguments::not_integer(std::string_view key, const nlohmann::json& value,
                                          std::string_view expected) const {
  // is_number_integer holds for signed and unsigned alike, so -1 or 300 for a u8 is an invalid
  // value, while a float or string is an invalid type.
  if (!value.is_number_integer()) return mismatch(key, value, expected);
  return invalid(key,
                 "invalid value: " + describe_json(value) + ", expected " + std::string(expected));
}

base::Result<const nlohmann::json*> CommandArguments::value(std::string_view key) const {
  // An argument set that is not an object counts as missing every key, so the rejection names the
  // key rather than the shape.
  if (!arguments_.is_object() || !arguments_.contains(key)) {
    return std::unexpected(invalid(
        key, "command " + std::string(command_) + " missing required key " + std::string(key)));
  }
  return &arguments_.find(key).value();
}

const nlohmann::json* CommandArguments::optional_value(std::string_view key) const {
  if (!arguments_.is_object()) return nullptr;
  auto found = arguments_.find(key);
  // Null counts as absent, so optional readers treat an explicit null the same as an omitted key.
  if (found == arguments_.end() || found->is_null()) return nullptr;
  return &found.value();
}

base::Result<std::string> CommandArguments::text(std::string_view key) const {
  auto found = ZOLVA_TRY(value(key));
  if (!found->is_string()) return std::unexpected(mismatch(key, *found, "a string"));
  return found->get<std::string>();
}

base::Result<std::optional<std::string>> CommandArguments::optional_text(
    std::string_view key) const {
  const auto* found = optional_value(key);
  if (found == nullptr) return std::optional<std::string>();
  if (!found->is_string()) return std::unexpected(mismatch(key, *found, "a string"));
  return found->get<std::string>();
}

std::string CommandArguments::loose_text(std::string_view key) const {
  auto found = value(key);
  // The failure from value is dropped, so a missing or non-string key yields an empty string.
  return found && (*found)->is_string() ? (*found)->get<std::string>() : std::string();
}

base::Result<bool> CommandArguments::flag(std::string_view key) const {
  auto found = ZOLVA_TRY(value(key));
  if (!found->is_boolean()) return std::unexpected(mismatch(key, *found, "a boolean"));
  return found->get<bool>();
}

base::Result<std::uint32_t> CommandArguments::u32(std::string_view key) const {
  auto found = ZOLVA_TRY(value(key));
  if (auto number = whole_number(*found, std::numeric_limits<std::uint32_t>::max())) {
    return static_cast<std::uint32_t>(*number);
  }
  return std::unexpected(not_integer(key, *found, "u32"));
}

base::Result<double> CommandArguments::number(std::string_view key) const {
  auto found = ZOLVA_TRY(value(key));
  // is_number also holds for integers, so 5 reads as 5.0.
  if (!found->is_number()) return std::unexpected(mismatch(key, *found, "f64"));
  return found->get<double>();
}

base::Result<std::vector<std::uint8_t>> CommandArguments::bytes(std::string_view key) const {
  auto found = ZOLVA_TRY(value(key));
  const auto& array = *found;
  if (!array.is_array()) return std::unexpected(mismatch(key, array, "a sequence of bytes"));
  std::vector<std::uint8_t> result;
  // One byte per element; the first bad element stops the loop and rejects the whole argument,
  // naming that element's value.
  result.reserve(array.size());
  for (const auto& item : array) {
    auto byte = whole_number(item, 0xFF);
    if (!byte) return std::unexpected(not_integer(key, item, "u8"));
    result.push_back(static_cast<std::uint8_t>(*byte));
  }
  return result;
}

base::Result<std::uint32_t> CommandArguments::channel(std::string_view key) const {
  auto found = ZOLVA_TRY(value(key));
  // PageChannel::id_of decides what counts as a channel reference; a value it declines is reported
  // as a type mismatch.
  auto id = PageChannel::id_of(*found);
  if (!id) return std::unexpected(mismatch(key, *found, "a channel"));
  return *id;
}

}  // namespace zolva::framework
