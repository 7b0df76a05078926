#pragma once
// The message transport, the fall-back for documents whose protocol requests are blocked.
//
// The page posts one JSON text to the web view's "zolva" message handler:
//   {"cmd": text, "callback": id, "error": id, "payload": value, "options": {"headers": {...},
//    "protocolBlocked": true, ...}, "invokeKey": text}
// A payload of raw bytes is an array of numbers from 0 to 255 (the page sends every array of
// numbers as bytes, so such an array is never a JSON payload). The shell answers by running
// callback_script in the page. Safe on any thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "bridge/ipc_call.hpp"

namespace zolva::bridge {

// Reads one posted message; `page_url` is the address of the page that posted it. A malformed
// message fails with a description; it names no callback that could be answered, so it is
// dropped.
base::Result<IpcCall> parse_ipc_message(std::string_view json_text, std::string_view page_url);

// The expression that hands `value` to the page's callback `id`.
std::string callback_script(std::uint32_t id, const nlohmann::ordered_json& value);

// The expression that answers `call` with `reply`: the success or failure callback gets the
// value, text as a JSON string and bytes as an array of numbers.
std::string reply_script(const IpcCall& call, const IpcReply& reply);

}  // namespace zolva::bridge
