/*
 * Reads JSON from pages with a nesting limit and writes JSON back out, which script_json also
 * escapes to stand inside a script.
 */
#include "bridge/json_text.hpp"

#include <utility>

namespace zolva::bridge {

namespace {

struct TooDeep {};

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement is never scanned again.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

base::Result<nlohmann::json> read_json(std::string_view text) {
  // The parser calls this with the current depth; throwing stops the parse at the first level past
  // kMaxJsonDepth, and returning true keeps every value.
  const auto limit_depth = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (depth > kMaxJsonDepth) throw TooDeep{};
    return true;
  };
  try {
    return nlohmann::json::parse(text, limit_depth);
  } catch (const TooDeep&) {
    return base::fail("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  } catch (const nlohmann::json::exception& error) {
    return base::fail(error.what());
  }
}

std::string json_text(const nlohmann::ordered_json& value) {
  // Compact output, non-ASCII left unescaped, and invalid UTF-8 replaced instead of throwing.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string script_safe(std::string text) {
  // Both are line terminators to older script parsers; inside JSON they only occur in strings.
  replace_all(text, "\u2028", "\\u2028");
  replace_all(text, "\u2029", "\\u2029");
  return text;
}

std::string script_json(const nlohmann::ordered_json& value) {
  return script_safe(json_text(value));
}

}  // namespace zolva::bridge
