#pragma once
// JSON text crossing the page boundary: reading what pages send (hostile input) and writing
// values into scripts that the shell runs in a page. Safe on any thread.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

namespace zolva::bridge {

// Deeper nesting than this is refused, so that no later walk over the value can run out of
// stack.
inline constexpr int kMaxJsonDepth = 256;

// Parses one JSON text. Fails with the reader's description for bad syntax, invalid UTF-8 in
// strings, or nesting deeper than kMaxJsonDepth.
base::Result<nlohmann::json> read_json(std::string_view text);

// The JSON text of `value`; invalid UTF-8 in its strings is written as U+FFFD.
std::string json_text(const nlohmann::ordered_json& value);

// `text` (JSON) made fit to stand in a script: U+2028 and U+2029 written as escapes.
std::string script_safe(std::string text);

// json_text and script_safe in one step.
std::string script_json(const nlohmann::ordered_json& value);

}  // namespace zolva::bridge
