/*
 * Turns one JSON message posted by a page into an IpcCall and formats what goes back to it.
 * parse_ipc_message reads the fields one at a time through small readers, each failing with a text
 * that names its field. Last, it checks that the message's own page address has the origin of the
 * document the web view shows. callback_script writes a reply as a script that calls the page's
 * callback, and message_answer writes it as the reply text to the posted message.
 */
#include "bridge/ipc_message.hpp"

#include <algorithm>
#include <limits>

#include "base/url.hpp"
#include "bridge/command_check.hpp"
#include "bridge/json_text.hpp"

namespace zolva::bridge {

namespace {

using nlohmann::json;

template <class T>
using Result = base::Result<T>;

Result<std::string> read_text(const json& message, const char* field) {
  const auto found = message.find(field);
  if (found == message.end() || !found->is_string()) {
    return base::fail(std::string("message lacks the text `") + field + "`");
  }
  return found->get<std::string>();
}

Result<std::uint32_t> read_id(const json& message, const char* field) {
  const auto found = message.find(field);
  // A negative or fractional id is not an unsigned number and fails, and so does one above
  // 4294967295; the bound check comes before get<std::uint32_t>, which would otherwise narrow it.
  if (found == message.end() || !found->is_number_unsigned() ||
      found->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
    return base::fail(std::string("message lacks the callback id `") + field + "`");
  }
  return found->get<std::uint32_t>();
}

bool is_byte(const json& item) {
  return item.is_number_unsigned() && item.get<std::uint64_t>() <= 0xFF;
}

Result<Payload> read_payload(const json& message) {
  const auto found = message.find("payload");
  if (found == message.end()) return base::fail("message lacks `payload`");
  // An array whose items are all whole numbers from 0 to 255 becomes bytes: [1, 2, 255] is three
  // bytes and an empty array is empty bytes, while [1, 256] or [1, "a"] stays a JSON payload.
  if (found->is_array() && std::ranges::all_of(*found, is_byte)) {
    Bytes bytes;
    bytes.reserve(found->size());
    for (const auto& item : *found) bytes.push_back(item.get<std::uint8_t>());
    return bytes;
  }
  return *found;
}

Result<std::vector<HttpHeader>> read_headers(const json& message) {
  const auto options = message.find("options");
  // Absent or null options, like absent or null headers, mean no extra headers; anything else that
  // is not an object fails.
  if (options == message.end() || options->is_null()) return std::vector<HttpHeader>{};
  if (!options->is_object()) return base::fail("message has options that are not an object");
  const auto headers = options->find("headers");
  if (headers == options->end() || headers->is_null()) return std::vector<HttpHeader>{};
  if (!headers->is_object()) return base::fail("message has headers that are not an object");
  std::vector<HttpHeader> read;
  // nlohmann::json keeps object members sorted by key, so the headers come out in name order, not
  // in the order the page wrote them.
  for (const auto& [name, value] : headers->items()) {
    if (!value.is_string()) return base::fail("message has a header that is not text: " + name);
    read.push_back({name, value.get<std::string>()});
  }
  return read;
}

Result<void> check_document(const json& message, std::string_view page_url) {
  const auto shown = base::parse_url(page_url);
  if (!shown) return base::fail("message comes while the window shows no document");
  const auto page = ZOLVA_TRY(read_text(message, "page"));
  const auto claimed = base::parse_url(page);
  // same_origin compares only scheme, host and port, so a document that moved within its origin
  // still passes, while an unparsable page field fails like a foreign one.
  if (!claimed || !same_origin(*claimed, *shown)) {
    return base::fail("message comes from another document than the one shown");
  }
  return {};
}

nlohmann::ordered_json json_of(const ReplyValue& value) {
  return std::visit(
      [](const auto& v) -> nlohmann::ordered_json {
        // Bytes become an array of numbers, text becomes a JSON string and JSON stays as it is.
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, Bytes>)
          return nlohmann::ordered_json::array_t(v.begin(), v.end());
        else
          return nlohmann::ordered_json(v);
      },
      value);
}

}  // namespace

Result<IpcCall> parse_ipc_message(std::string_view json_text, std::string_view page_url) {
  const auto message = read_json(json_text);
  if (!message) return base::fail("message is not JSON: " + message.error().text);
  if (!message->is_object()) return base::fail("message is not a JSON object");
  auto command = ZOLVA_TRY(read_text(*message, "cmd"));
  // An empty command name is refused with the same text as a missing one.
  if (command.empty()) return base::fail("message lacks the text `cmd`");
  const auto callback = ZOLVA_TRY(read_id(*message, "callback"));
  const auto error = ZOLVA_TRY(read_id(*message, "error"));
  auto payload = ZOLVA_TRY(read_payload(*message));
  auto headers = ZOLVA_TRY(read_headers(*message));
  auto key = ZOLVA_TRY(read_text(*message, "invokeKey"));
  // The document check runs after every field is read, so a malformed message reports its bad
  // field first.
  ZOLVA_TRY(check_document(*message, page_url));
  // page_origin holds the shown document's full address, not only its origin.
  return IpcCall{std::move(command),   callback,           error,
                 std::move(payload),   std::move(headers), std::move(key),
                 std::string(page_url)};
}

std::string callback_script(std::uint32_t id, const nlohmann::ordered_json& value) {
  return "window.__ZOLVA_INTERNALS__.runCallback(" + std::to_string(id) + ", " +
         script_json(value) + ")";
}

std::string message_answer(const IpcReply& reply) {
  nlohmann::ordered_json answer{{"ok", reply.ok}, {"value", json_of(reply.value)}};
  // The repeat flag is written only when set, so a first answer carries just ok and value.
  if (reply.repeat) answer["repeat"] = true;
  return json_text(answer);
}

}  // namespace zolva::bridge
