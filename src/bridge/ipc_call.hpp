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
  // Who called: the request's Origin on the protocol transport, the page's whole address on
  // the message transport.
  std::string page_origin;
};

// An answer's value: JSON (members in the order the handler wrote them), text, or bytes.
using ReplyValue = std::variant<nlohmann::ordered_json, std::string, Bytes>;

struct IpcReply {
  bool ok = true;
  ReplyValue value;
};

}  // namespace zolva::bridge
