#pragma once
// The message transport, the fall-back for documents whose protocol requests are blocked.
//
// The page posts one JSON text to the web view's "zolva" message handler:
//   {"invokeKey": text, "cmd": text, "callback": id, "error": id, "payload": value,
//    "options": {"headers": {...}, "protocolBlocked": true, ...}, "page": text}
// where "page" is the address the posting document had when it started. A payload of raw
// bytes is an array of numbers from 0 to 255 (the page sends every array of numbers as bytes,
// so such an array is never a JSON payload). The shell answers with message_answer's text as
// the reply to that one message, so the answer reaches the document that posted it and no
// other. Channels reach the page through callback_script. Safe on any thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "bridge/ipc_call.hpp"

namespace zolva::bridge {

// Reads one posted message; `page_url` is the address of the document the web view shows
// (its last committed load, never one still loading), by which the call is judged. A message
// whose own "page" has another origin was posted by some other document, and one without a
// document to judge it by cannot be tied to any: both fail, like a malformed message, with a
// description, and are dropped unanswered.
base::Result<IpcCall> parse_ipc_message(std::string_view json_text, std::string_view page_url);

// The expression that hands `value` to the page's callback `id`.
std::string callback_script(std::uint32_t id, const nlohmann::ordered_json& value);

// The reply text to a posted call: {"ok": bool, "value": value}, plus "repeat": true for a
// repeated call (IpcReply::repeat); text as a JSON string and bytes as an array of numbers.
std::string message_answer(const IpcReply& reply);

}  // namespace zolva::bridge
