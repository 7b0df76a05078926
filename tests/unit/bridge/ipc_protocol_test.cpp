/*
 * Tests the HTTP path of the bridge, where a page calls a command with a POST to a custom scheme.
 * parse_ipc_request turns method, URI, headers and body into either an IpcCall or a ready
 * HttpAnswer. The command comes from the percent-decoded path, the ids and invoke key from the
 * Zolva- headers, and the page origin from Origin. The payload is the body, read as JSON or raw
 * bytes depending on Content-Type. Refusals and preflights are answered without running anything,
 * and ipc_answer turns a command's reply into the answer sent back to the page.
 */
#include "bridge/ipc_protocol.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zolva::bridge {
namespace {

using nlohmann::json;

Bytes bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

// A valid call that each test starts from. The defaults parse into a call, and set and remove
// change one header at a time.
struct Request {
  std::string method = "POST";
  std::string uri = "ipc://localhost/plugin%3Anotification%7Cnotify";
  // X-Extra is the only header the protocol does not consume, so it is the one expected to pass
  // through to the call.
  std::vector<HttpHeader> headers = {
      {"Content-Type", "application/json"}, {"Zolva-Callback", "12"},
      {"Zolva-Error", "4294967295"},        {"Zolva-Invoke-Key", "k3Y.0-9^ab"},
      {"Origin", "https://zolvamo.com"},    {"X-Extra", "1"}};
  Bytes body = bytes_of(R"({"options":{"title":"T"}})");

  IpcRequest parse() const { return parse_ipc_request(method, uri, headers, body); }

  // Replaces instead of adding. Any header whose name same_header_name matches is removed first,
  // so "content-type" below replaces "Content-Type" and never leaves two copies.
  Request& set(std::string_view name, std::string value) {
    remove(name);
    headers.push_back({std::string(name), std::move(value)});
    return *this;
  }
  Request& remove(std::string_view name) {
    std::erase_if(headers, [&](const HttpHeader& h) { return same_header_name(h.name, name); });
    return *this;
  }
};

// Expects an answer. On a call it records a failure and returns an empty answer, so the caller's
// checks still run.
HttpAnswer answer_of(const IpcRequest& request) {
  EXPECT_TRUE(std::holds_alternative<HttpAnswer>(request));
  return std::holds_alternative<HttpAnswer>(request) ? std::get<HttpAnswer>(request) : HttpAnswer{};
}

// The opposite helper: an unexpected answer is reported with its status and body text, and an
// empty call is returned.
IpcCall call_of(const IpcRequest& request) {
  if (const auto* answer = std::get_if<HttpAnswer>(&request)) {
    ADD_FAILURE() << answer->status << " " << std::string(answer->body.begin(), answer->body.end());
    return {};
  }
  return std::get<IpcCall>(request);
}

std::string text_of(const HttpAnswer& answer) {
  return {answer.body.begin(), answer.body.end()};
}

TEST(ParseIpcRequest, ReadsAJsonCall) {
  const auto call = call_of(Request{}.parse());
  EXPECT_EQ(call.command, "plugin:notification|notify");
  EXPECT_EQ(call.callback, 12u);
  EXPECT_EQ(call.error, 4294967295u);
  EXPECT_EQ(call.invoke_key, "k3Y.0-9^ab");
  EXPECT_EQ(call.page_origin, "https://zolvamo.com");
  EXPECT_EQ(call.payload, Payload(json{{"options", {{"title", "T"}}}}));
  // Content-Type, the Zolva- headers and Origin are all consumed, so only X-Extra is left.
  EXPECT_EQ(call.headers, (std::vector<HttpHeader>{{"X-Extra", "1"}}));
}

TEST(ParseIpcRequest, ReadsRawBytesNamesAndMediaTypesLoosely) {
  Request bytes;
  // Header names match in any case, and leading zeros in an id are accepted: "007" reads as 7.
  bytes.set("content-type", "application/octet-stream").set("zolva-callback", "007");
  bytes.body = {0x00, 0xFF, 0x7B};
  const auto call = call_of(bytes.parse());
  // An octet-stream body is kept as Bytes without being parsed.
  EXPECT_EQ(call.payload, Payload(Bytes{0x00, 0xFF, 0x7B}));
  EXPECT_EQ(call.callback, 7u);

  struct Case {
    std::string uri;
    std::string content_type;
    std::string command;
  } cases[] = {
      {"ipc://localhost/badge?x=1#f", "Application/JSON; charset=utf-8", "badge"},
      {"http://ipc.localhost/update_info", " application/json ", "update_info"},
      {"ipc://localhost/%C3%ABsht%C3%AB", "application/json", "është"},
  };
  // The media type is compared without case, with parameters and surrounding blanks ignored. The
  // command is the path alone, without query or fragment, under either the ipc scheme or the
  // ipc.localhost host. Percent escapes are decoded as UTF-8.
  for (const auto& c : cases) {
    Request request;
    request.uri = c.uri;
    request.set("Content-Type", c.content_type);
    EXPECT_EQ(call_of(request.parse()).command, c.command) << c.uri;
  }
}

TEST(ParseIpcRequest, RefusesFaultyRequestsWithoutRunningThem) {
  struct Case {
    std::string what;
    std::function<void(Request&)> change;
    int status;
    std::string text;  // the answer starts with it
  } cases[] = {
      {"GET", [](Request& r) { r.method = "GET"; }, 405, "only POST and OPTIONS are allowed"},
      {"PUT", [](Request& r) { r.method = "PUT"; }, 405, "only POST and OPTIONS are allowed"},
      {"no key", [](Request& r) { r.remove("Zolva-Invoke-Key"); }, 500,
       "missing Zolva-Invoke-Key header"},
      {"empty key", [](Request& r) { r.set("Zolva-Invoke-Key", ""); }, 500,
       "missing Zolva-Invoke-Key header"},
      {"key with a blank", [](Request& r) { r.set("Zolva-Invoke-Key", "a b"); }, 500,
       "invalid Zolva-Invoke-Key header"},
      {"key not ASCII", [](Request& r) { r.set("Zolva-Invoke-Key", "kë"); }, 500,
       "invalid Zolva-Invoke-Key header"},
      {"no callback", [](Request& r) { r.remove("Zolva-Callback"); }, 500,
       "missing Zolva-Callback header"},
      {"negative callback", [](Request& r) { r.set("Zolva-Callback", "-1"); }, 500,
       "invalid Zolva-Callback header"},
      {"signed callback", [](Request& r) { r.set("Zolva-Callback", "+1"); }, 500,
       "invalid Zolva-Callback header"},
      {"callback with text", [](Request& r) { r.set("Zolva-Callback", "12a"); }, 500,
       "invalid Zolva-Callback header"},
      {"callback past 32 bits", [](Request& r) { r.set("Zolva-Callback", "4294967296"); }, 500,
       "invalid Zolva-Callback header"},
      {"huge callback", [](Request& r) { r.set("Zolva-Callback", std::string(1 << 20, '9')); }, 500,
       "invalid Zolva-Callback header"},
      {"no error id", [](Request& r) { r.remove("Zolva-Error"); }, 500,
       "missing Zolva-Error header"},
      {"hex error id", [](Request& r) { r.set("Zolva-Error", "0x1"); }, 500,
       "invalid Zolva-Error header"},
      {"no origin", [](Request& r) { r.remove("Origin"); }, 500, "missing Origin header"},
      {"opaque origin", [](Request& r) { r.set("Origin", "null"); }, 500, "invalid Origin header"},
      {"origin not an address", [](Request& r) { r.set("Origin", "https://exa mple.com"); }, 500,
       "invalid Origin header"},
      {"no command", [](Request& r) { r.uri = "ipc://localhost/"; }, 500, "missing command name"},
      {"no path", [](Request& r) { r.uri = "ipc://localhost"; }, 500, "missing command name"},
      {"not an address", [](Request& r) { r.uri = "badge"; }, 500, "missing command name"},
      {"command not UTF-8", [](Request& r) { r.uri = "ipc://localhost/%FF%FE"; }, 500,
       "invalid command name"},
      {"bad JSON", [](Request& r) { r.body = bytes_of("{"); }, 500, "invalid JSON payload: "},
      {"empty JSON", [](Request& r) { r.body = {}; }, 500, "invalid JSON payload: "},
      {"JSON not UTF-8", [](Request& r) { r.body = bytes_of("\"\xFF\""); }, 500,
       "invalid JSON payload: "},
      {"JSON too deep", [](Request& r) { r.body = bytes_of(std::string(100000, '[')); }, 500,
       "invalid JSON payload: JSON nested deeper than 256 levels"},
      {"other type", [](Request& r) { r.set("Content-Type", "text/html"); }, 500,
       "unsupported Content-Type: text/html"},
      {"no type", [](Request& r) { r.remove("Content-Type"); }, 500, "unsupported Content-Type: "},
  };
  // Each case breaks one part of the default request. Only a wrong method gets 405; every other
  // fault gets 500. The ids accept only plain decimal digits that fit in 32 bits, so a 1 MiB run
  // of nines is refused. The key must be printable ASCII without blanks, and JSON may nest at most
  // 256 levels.
  for (const auto& c : cases) {
    Request request;
    c.change(request);
    const auto answer = answer_of(request.parse());
    EXPECT_EQ(answer.status, c.status) << c.what;
    EXPECT_TRUE(text_of(answer).starts_with(c.text)) << c.what << ": " << text_of(answer);
    // Every refusal is marked "error" in Zolva-Response and sent as text/plain.
    EXPECT_EQ(*find_header(answer.headers, "Zolva-Response"), "error") << c.what;
    EXPECT_EQ(*find_header(answer.headers, "Content-Type"), "text/plain") << c.what;
    // Readable by the page, so its promise fails instead of falling back to messages.
    const auto* allowed = find_header(answer.headers, "Access-Control-Allow-Origin");
    ASSERT_NE(allowed, nullptr) << c.what;
    // The answer echoes the sent Origin, or "*" when none was sent, so even a request without
    // Origin can read why it failed.
    EXPECT_EQ(*allowed, c.what == "no origin" ? "*" : *find_header(request.headers, "Origin"));
  }
}

// The key has no length limit: a 1 MiB key of printable characters is taken as it is, unlike a 1
// MiB callback, which fails as a number.
TEST(ParseIpcRequest, AcceptsAHugeKeyAsText) {
  Request request;
  request.set("Zolva-Invoke-Key", std::string(1 << 20, 'k'));
  EXPECT_EQ(call_of(request.parse()).invoke_key.size(), 1u << 20);
}

TEST(ParseIpcRequest, AnswersPreflightsWithTheCorsGrants) {
  struct Case {
    std::vector<HttpHeader> headers;
    std::vector<HttpHeader> expected;
  } cases[] = {
      {{{"Origin", "http://localhost:8077"},
        {"Access-Control-Request-Headers", "content-type,zolva-callback"}},
       {{"Access-Control-Allow-Origin", "http://localhost:8077"},
        {"Access-Control-Allow-Methods", "POST, OPTIONS"},
        {"Access-Control-Allow-Headers", "content-type,zolva-callback"},
        {"Access-Control-Max-Age", "600"}}},
      {{{"Origin", "zolva://localhost"}},
       {{"Access-Control-Allow-Origin", "zolva://localhost"},
        {"Access-Control-Allow-Methods", "POST, OPTIONS"},
        {"Access-Control-Allow-Headers", "*"},
        {"Access-Control-Max-Age", "600"}}},
  };
  for (const auto& c : cases) {
    // A preflight must give 204 with no body. It echoes the origin and the requested headers, or
    // "*" when no headers were requested, and allows caching for 600 seconds.
    const auto answer =
        answer_of(parse_ipc_request("OPTIONS", "ipc://localhost/badge", c.headers, {}));
    EXPECT_EQ(answer, (HttpAnswer{204, c.expected, {}}));
  }
}

TEST(IpcAnswer, CarriesTheMarkerTheContentTypeAndCors) {
  struct Case {
    IpcReply reply;
    std::string type;
    std::string marker;
    std::string body;
  } cases[] = {
      {{true, nlohmann::ordered_json{{"a", 1}}}, "application/json", "ok", R"({"a":1})"},
      {{true, nlohmann::ordered_json(nullptr)}, "application/json", "ok", "null"},
      {{false, nlohmann::ordered_json("Command badge not allowed by ACL")},
       "application/json",
       "error",
       R"("Command badge not allowed by ACL")"},
      {{true, nlohmann::ordered_json("\xFF")}, "application/json", "ok", "\"\xEF\xBF\xBD\""},
      {{false, std::string("Programi është i përditësuar.")},
       "text/plain",
       "error",
       "Programi është i përditësuar."},
      {{true, Bytes{0, 255}}, "application/octet-stream", "ok", std::string("\0\xFF", 2)},
  };
  // In each case the status is 200 and the outcome travels in Zolva-Response, which the expose
  // header lets the page read. The content type follows the value, not ok: JSON values go as
  // application/json even when ok is false, a plain std::string as text/plain, and Bytes as
  // octet-stream. Broken UTF-8 inside JSON becomes U+FFFD.
  for (const auto& c : cases) {
    const auto answer = ipc_answer(c.reply, "https://www.zolvamo.com");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.headers,
              (std::vector<HttpHeader>{{"Access-Control-Allow-Origin", "https://www.zolvamo.com"},
                                       {"Access-Control-Expose-Headers", "Zolva-Response"},
                                       {"Content-Type", c.type},
                                       {"Zolva-Response", c.marker}}));
    EXPECT_EQ(text_of(answer), c.body);
  }
}

}  // namespace
}  // namespace zolva::bridge
