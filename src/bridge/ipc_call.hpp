#pragma once
// One page command as the shell receives it, and its answer, whichever transport carried them.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/http_header.hpp"

namespace zolva::bridge {

using Bytes = std::vector<std::uint8_t>;

// A command's arguments: a JSON value, or raw bytes when the page sent a byte buffer.
using Payload = std::variant<nlohmann::json, Bytes>;

struct IpcCall {
  std::string command;         // exactly as the page named it ("badge", "plugin:app|version")
  std::uint32_t callback = 0;  // the page's callback id for a success
  std::uint32_t error = 0;     // the page's callback id for a failure
  Payload payload;
  std::vector<HttpHeader> headers;  // the rest of the request's headers (Zolva-Channel-Id, ...)
  std::string invoke_key;
  // Who called: the request's Origin on the protocol transport; on the message transport the
  // address of the document the web view shows, which the message was checked to come from.
  std::string page_origin;
};

// An answer's value: JSON (members in the order the handler wrote them), text, or bytes.
using ReplyValue = std::variant<nlohmann::ordered_json, std::string, Bytes>;

struct IpcReply {
  bool ok = true;
  ReplyValue value;
  // The page had sent this call before: the answer is the first request's, or says that the
  // call ran already.
  bool repeat = false;
};

}  // namespace zolva::bridge
