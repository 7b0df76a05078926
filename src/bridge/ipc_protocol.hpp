#pragma once
// The protocol transport: each page command arrives as an HTTP request to the `ipc` scheme and
// is answered by the response. Plain values only; the platform's scheme handler converts.
//
// Request: POST ipc://localhost/<command, encoded as a URI component>; the body is the
// payload; headers:
//   Content-Type      "application/json" (JSON text) or "application/octet-stream" (bytes)
//   Zolva-Callback    the success callback id, decimal
//   Zolva-Error       the failure callback id, decimal
//   Zolva-Invoke-Key  the per-run key
//   Origin            added by the browser: the calling page's origin
//   anything else the page added, kept as the call's extra headers
// Answer: Zolva-Response "ok" (success) or "error" (failure); Content-Type "application/json",
// "text/plain" or "application/octet-stream" says how the page reads the body. Every answer
// carries Access-Control-Allow-Origin (the request's origin) and exposes Zolva-Response, so
// pages of every origin can read it; an OPTIONS preflight gets 204 with the CORS grants.
//
// Safe on any thread.
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "bridge/http_header.hpp"
#include "bridge/ipc_call.hpp"

namespace zolva::bridge {

inline constexpr std::string_view kIpcScheme = "ipc";
inline constexpr std::string_view kCallbackHeader = "Zolva-Callback";
inline constexpr std::string_view kErrorHeader = "Zolva-Error";
inline constexpr std::string_view kInvokeKeyHeader = "Zolva-Invoke-Key";
inline constexpr std::string_view kResponseHeader = "Zolva-Response";

struct HttpAnswer {
  int status = 200;
  std::vector<HttpHeader> headers;
  Bytes body;
  friend bool operator==(const HttpAnswer&, const HttpAnswer&) = default;
};

// A call to check and dispatch, or the answer to send at once without running anything:
// 204 for a preflight, 405 "only POST and OPTIONS are allowed" for another method, 500 with a
// text naming the fault for a request that lacks, or garbles, the key, an id, the origin, the
// command name or the payload. The invoke key is read, not checked: that is the caller's step.
using IpcRequest = std::variant<IpcCall, HttpAnswer>;

IpcRequest parse_ipc_request(std::string_view method, std::string_view uri,
                             const std::vector<HttpHeader>& headers,
                             std::span<const std::uint8_t> body);

// The response that carries `reply` back to the page whose request had `request_origin`.
HttpAnswer ipc_answer(const IpcReply& reply, std::string_view request_origin);

}  // namespace zolva::bridge
