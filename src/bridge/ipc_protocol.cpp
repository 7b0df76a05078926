/*
 * Turns an HTTP request on the ipc scheme into an IpcCall, or into an answer sent at once, and
 * turns a reply back into a response. parse_ipc_request sorts by method; read_call then reads key,
 * ids, origin, command and payload in that order and stops at the first failure, whose text
 * becomes a 500 answer. Every answer, failures included, carries CORS headers built from the
 * request's origin, so the page's script can read status, body and Zolva-Response.
 */
#include "bridge/ipc_protocol.hpp"

#include <algorithm>
#include <string>

#include "base/percent_encoding.hpp"
#include "base/url.hpp"
#include "base/utf8.hpp"
#include "bridge/json_text.hpp"

namespace zolva::bridge {

namespace {

constexpr std::string_view kJsonType = "application/json";
constexpr std::string_view kBytesType = "application/octet-stream";
constexpr std::string_view kTextType = "text/plain";
// WebKit keeps a preflight answer for at most ten minutes anyway.
constexpr std::string_view kPreflightMaxAge = "600";

template <class T>
using Result = base::Result<T>;

Bytes bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

// A missing header reads as empty, which the later steps treat like an absent one.
std::string header_or_empty(const std::vector<HttpHeader>& headers, std::string_view name) {
  const auto* value = find_header(headers, name);
  return value ? *value : std::string();
}

// Requests without an origin are not cross-origin, so any value does.
std::string allowed_origin(std::string_view origin) {
  return origin.empty() ? "*" : std::string(origin);
}

std::vector<HttpHeader> cors_headers(std::string_view origin) {
  // Browsers show scripts only safelisted response headers unless they are exposed, so
  // Zolva-Response is named here for the page to tell ok from error.
  return {{"Access-Control-Allow-Origin", allowed_origin(origin)},
          {"Access-Control-Expose-Headers", std::string(kResponseHeader)}};
}

HttpAnswer failure(int status, std::string_view text, std::string_view origin) {
  // A failure carries the given status, a plain-text body naming the fault and Zolva-Response
  // "error".
  HttpAnswer answer{status, cors_headers(origin), bytes_of(text)};
  answer.headers.push_back({"Content-Type", std::string(kTextType)});
  answer.headers.push_back({std::string(kResponseHeader), "error"});
  return answer;
}

HttpAnswer preflight(const std::vector<HttpHeader>& headers) {
  auto requested = header_or_empty(headers, "Access-Control-Request-Headers");
  // The preflight echoes the requested header names, or allows any when none were named, grants
  // only POST and OPTIONS, and as a 204 carries no body.
  return {204,
          {{"Access-Control-Allow-Origin", allowed_origin(header_or_empty(headers, "Origin"))},
           {"Access-Control-Allow-Methods", "POST, OPTIONS"},
           {"Access-Control-Allow-Headers", requested.empty() ? "*" : std::move(requested)},
           {"Access-Control-Max-Age", std::string(kPreflightMaxAge)}},
          {}};
}

// The key is compared byte for byte later; here it only has to be printable ASCII.
Result<std::string> read_key(const std::vector<HttpHeader>& headers) {
  auto key = required_header(headers, kInvokeKeyHeader);
  // Only bytes from "!" to "~" pass: a key with a space, a control character or any non-ASCII byte
  // fails as invalid, while a missing or empty key has already failed as missing.
  if (key && !std::ranges::all_of(*key, [](char c) { return c > ' ' && c < '\x7F'; })) {
    return base::fail("invalid " + std::string(kInvokeKeyHeader) + " header");
  }
  return key;
}

Result<std::string> read_origin(const std::vector<HttpHeader>& headers) {
  auto origin = required_header(headers, "Origin");
  // The Origin must be present, non-empty and parse as an address; its text is kept as sent.
  if (origin && !base::parse_url(*origin)) return base::fail("invalid Origin header");
  return origin;
}

// The command is the whole path of the address, percent-decoded.
Result<std::string> read_command(std::string_view uri) {
  const auto authority = uri.find("://");
  const auto path = authority == std::string_view::npos ? authority : uri.find('/', authority + 3);
  if (path == std::string_view::npos) return base::fail("missing command name");
  // With no "?" or "#", find_first_of gives npos and substr runs to the end of the address.
  const auto encoded = uri.substr(path + 1, uri.find_first_of("?#", path) - path - 1);
  auto command = base::percent_decode(encoded);
  if (command.empty()) return base::fail("missing command name");
  // Percent-decoding can yield any bytes, so UTF-8 is checked on the decoded name.
  if (!base::is_valid_utf8(command)) return base::fail("invalid command name");
  return command;
}

std::string media_type(std::string_view content_type) {
  // Parameters after ";" and surrounding spaces and tabs are dropped and ASCII letters lowered:
  // "Application/JSON; charset=utf-8" gives "application/json".
  auto type = content_type.substr(0, content_type.find(';'));
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  std::string lowered(type);
  std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return lowered;
}

Result<Payload> read_payload(const std::vector<HttpHeader>& headers,
                             std::span<const std::uint8_t> body) {
  const auto type = media_type(header_or_empty(headers, "Content-Type"));
  // Bytes are taken as sent. A missing Content-Type yields an empty type and fails as unsupported,
  // and so does text/plain, which only answers use.
  if (type == kBytesType) return Bytes(body.begin(), body.end());
  if (type != kJsonType) return base::fail("unsupported Content-Type: " + type);
  const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
  auto value = read_json(text);
  // The body goes through read_json, so nesting deeper than kMaxJsonDepth fails here too.
  if (!value) return base::fail("invalid JSON payload: " + value.error().text);
  return std::move(*value);
}

std::vector<HttpHeader> extra_headers(const std::vector<HttpHeader>& headers) {
  // Headers the transport has already read are dropped, matched case-insensitively; every other
  // field is kept in request order.
  constexpr std::string_view kTransportOwn[] = {"Content-Type", kCallbackHeader, kErrorHeader,
                                                kInvokeKeyHeader, "Origin"};
  std::vector<HttpHeader> extra;
  for (const auto& header : headers) {
    const bool own = std::ranges::any_of(
        kTransportOwn, [&](std::string_view name) { return same_header_name(header.name, name); });
    if (!own) extra.push_back(header);
  }
  return extra;
}

Result<IpcCall> read_call(std::string_view uri, const std::vector<HttpHeader>& headers,
                          std::span<const std::uint8_t> body) {
  IpcCall call;
  // The reads run in this order, so a request with several faults reports the first of key,
  // callback id, error id, origin, command and payload.
  auto key = ZOLVA_TRY(read_key(headers));
  const auto callback = ZOLVA_TRY(id_header(headers, kCallbackHeader));
  const auto error = ZOLVA_TRY(id_header(headers, kErrorHeader));
  auto origin = ZOLVA_TRY(read_origin(headers));
  auto command = ZOLVA_TRY(read_command(uri));
  auto payload = ZOLVA_TRY(read_payload(headers, body));
  return IpcCall{
      std::move(command), callback,         error, std::move(payload), extra_headers(headers),
      std::move(key),     std::move(origin)};
}

}  // namespace

IpcRequest parse_ipc_request(std::string_view method, std::string_view uri,
                             const std::vector<HttpHeader>& headers,
                             std::span<const std::uint8_t> body) {
  // Method names compare exactly, so "post" gets 405; OPTIONS is answered before any other header
  // is read.
  if (method == "OPTIONS") return preflight(headers);
  const auto origin = header_or_empty(headers, "Origin");
  if (method != "POST") return failure(405, "only POST and OPTIONS are allowed", origin);
  auto call = read_call(uri, headers, body);
  // A malformed request is answered with 500 and its fault text, and no command runs.
  if (!call) return failure(500, call.error().text, origin);
  return std::move(*call);
}

HttpAnswer ipc_answer(const IpcReply& reply, std::string_view request_origin) {
  struct Body {
    std::string_view type;
    Bytes bytes;
  };
  // JSON goes out as its text with application/json, a string as text/plain, and bytes unchanged
  // as application/octet-stream.
  auto body = std::visit(
      [](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, nlohmann::ordered_json>)
          return Body{kJsonType, bytes_of(json_text(value))};
        if constexpr (std::is_same_v<T, std::string>) return Body{kTextType, bytes_of(value)};
        if constexpr (std::is_same_v<T, Bytes>) return Body{kBytesType, value};
      },
      reply.value);
  // The status is 200 for failed calls as well; the page learns of the failure from Zolva-Response
  // "error".
  HttpAnswer answer{200, cors_headers(request_origin), std::move(body.bytes)};
  answer.headers.push_back({"Content-Type", std::string(body.type)});
  answer.headers.push_back({std::string(kResponseHeader), reply.ok ? "ok" : "error"});
  return answer;
}

}  // namespace zolva::bridge
