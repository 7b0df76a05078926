#pragma once
// Reading the JSON arguments of one framework command, with rejection texts in one form:
// "invalid args `<key>` for command `<command>`: <what was wrong>".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

namespace zolva::framework {

class CommandArguments {
 public:
  // `command` is the name after the group's "|"; both must outlive this object.
  CommandArguments(std::string_view command, const nlohmann::json& arguments)
      : command_(command), arguments_(arguments) {}

  // The value under `key`; fails when it is missing.
  base::Result<const nlohmann::json*> value(std::string_view key) const;
  // The value under `key`, or null when it is missing or null.
  const nlohmann::json* optional_value(std::string_view key) const;

  base::Result<std::string> text(std::string_view key) const;
  base::Result<std::optional<std::string>> optional_text(std::string_view key) const;
  // The text under `key`, or empty when it is missing or not a string: for commands that take
  // whatever a page sends without rejecting it.
  std::string loose_text(std::string_view key) const;
  base::Result<bool> flag(std::string_view key) const;
  base::Result<std::uint32_t> u32(std::string_view key) const;
  base::Result<double> number(std::string_view key) const;
  // Bytes as an array of numbers 0 to 255.
  base::Result<std::vector<std::uint8_t>> bytes(std::string_view key) const;
  // The id of the page's channel named as "__CHANNEL__:<id>".
  base::Result<std::uint32_t> channel(std::string_view key) const;

  // The rejection of the value under `key` for the reason `what`.
  base::Error invalid(std::string_view key, std::string_view what) const;
  // The rejection of `value` under `key` that is not of the kind `expected`.
  base::Error mismatch(std::string_view key, const nlohmann::json& value,
                       std::string_view expected) const;

  std::string_view command() const { return command_; }

 private:
  base::Error not_integer(std::string_view key, const nlohmann::json& value,
                          std::string_view expected) const;

  std::string_view command_;
  const nlohmann::json& arguments_;
};

// How a JSON value is named in a rejection: "integer `5`", "string \"x\"", "map", ...
std::string describe_json(const nlohmann::json& value);

// A whole number from 0 to `max`, however the JSON holds it.
std::optional<std::uint64_t> whole_number(const nlohmann::json& value, std::uint64_t max);

}  // namespace zolva::framework
