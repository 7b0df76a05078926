/*
 * Tests the message path of the bridge, where a page's call arrives as JSON text instead of an
 * HTTP request. parse_ipc_message checks each field, then compares the page the message names with
 * the document the window shows, and returns either the call or an error with a text.
 * callback_script builds the script that hands a value to the page's numbered callback.
 * message_answer serialises a reply for the same channel.
 */
#include "bridge/ipc_message.hpp"

#include <gtest/gtest.h>

namespace zolva::bridge {
namespace {

using nlohmann::json;

// Stands for the document the window shows. The good message names another path on the same
// origin, so it is accepted.
constexpr std::string_view kPage = "https://zolvamo.com/patients?id=7";

// A message that parses. Callback and error ids are unsigned 32-bit, and 4294967295 is the largest
// allowed. options may carry extra headers as an object of string values.
json good_message() {
  return {{"cmd", "badge"},
          {"callback", 1},
          {"error", 4294967295u},
          {"payload", {{"count", 3}}},
          {"options", {{"headers", {{"x-extra", "1"}}}, {"protocolBlocked", true}}},
          {"invokeKey", "key"},
          {"page", "https://zolvamo.com/login"}};
}

TEST(ParseIpcMessage, ReadsACall) {
  const auto call = parse_ipc_message(good_message().dump(), kPage);
  ASSERT_TRUE(call) << call.error().text;
  EXPECT_EQ(call->command, "badge");
  EXPECT_EQ(call->callback, 1u);
  EXPECT_EQ(call->error, 4294967295u);
  EXPECT_EQ(call->payload, Payload(json{{"count", 3}}));
  EXPECT_EQ(call->headers, (std::vector<HttpHeader>{{"x-extra", "1"}}));
  EXPECT_EQ(call->invoke_key, "key");
  // page_origin is taken from the shown document, not from the page the message claims.
  EXPECT_EQ(call->page_origin, kPage);
}

TEST(ParseIpcMessage, ArraysOfByteValuesAreRawBytes) {
  struct Case {
    json payload;
    Payload expected;
  } cases[] = {
      {json::array({1, 2, 255}), Bytes{1, 2, 255}},
      {json::array(), Bytes{}},
      {json::array({256}), json::array({256})},
      {json::array({-1}), json::array({-1})},
      {json::array({1.5}), json::array({1.5})},
      {json::array({"a"}), json::array({"a"})},
      {nullptr, json(nullptr)},
  };
  for (const auto& c : cases) {
    auto message = good_message();
    message["payload"] = c.payload;
    const auto call = parse_ipc_message(message.dump(), kPage);
    ASSERT_TRUE(call) << c.payload;
    EXPECT_EQ(call->payload, c.expected) << c.payload;
  }
}

TEST(ParseIpcMessage, MalformedMessagesFail) {
  const auto without = [](const char* field) {
    auto message = good_message();
    message.erase(field);
    return message.dump();
  };
  const auto with = [](const char* field, json value) {
    auto message = good_message();
    message[field] = std::move(value);
    return message.dump();
  };
  // Must all fail: the empty text, an unclosed object, a top-level array, a lone surrogate escape,
  // 100000 nested arrays, and an empty or non-text cmd. So must callbacks that are negative, one
  // past 32 bits, or written as 1.0, and headers that are not an object of strings.
  const std::string cases[] = {
      "",
      "{",
      "[1]",
      "\"\\ud800\"",
      std::string(100000, '[') + std::string(100000, ']'),
      without("cmd"),
      with("cmd", ""),
      with("cmd", 7),
      without("callback"),
      with("callback", -1),
      with("callback", 4294967296u),
      with("callback", 1.0),
      with("error", "2"),
      without("payload"),
      with("options", "all"),
      with("options", {{"headers", json::array()}}),
      with("options", {{"headers", {{"x", 1}}}}),
      without("invokeKey"),
      with("invokeKey", nullptr),
      without("page"),
      with("page", 1),
  };
  for (const auto& text : cases) {
    EXPECT_FALSE(parse_ipc_message(text, kPage)) << text.substr(0, 80);
  }
  // A missing field is named in the error text.
  EXPECT_EQ(parse_ipc_message(without("cmd"), kPage).error().text, "message lacks the text `cmd`");
}

// A message is judged by the document the window shows; one that says it comes from a page
// of another origin, or that comes while no document is shown, is not taken.
TEST(ParseIpcMessage, TakesMessagesOfTheDocumentShownOnly) {
  struct Case {
    std::string page;   // what the message says
    std::string shown;  // what the window shows
    bool taken;
  } cases[] = {
      {"https://zolvamo.com/login", "https://zolvamo.com/patients?id=7", true},
      {"https://zolvamo.com:443/", "https://zolvamo.com/", true},
      {"zolva://localhost/index.html", "zolva://localhost/", true},
      {"http://localhost:3000/page", "https://localhost/patients", false},
      {"https://zolvamo.com/", "https://www.zolvamo.com/", false},
      {"https://zolvamo.com/", "https://zolvamo.com:8443/", false},
      {"http://zolvamo.com/", "https://zolvamo.com/", false},
      {"zolva://localhost/", "zolva://elsewhere/", false},
      {"https://zolvamo.com/", "", false},
      {"", "https://zolvamo.com/", false},
      {"not an address", "https://zolvamo.com/", false},
  };
  // Origins are compared by scheme, host and port, with an https page's default port equal to an
  // explicit :443. An empty shown document, an empty page and an unparsable page are all refused.
  for (const auto& c : cases) {
    auto message = good_message();
    message["page"] = c.page;
    const auto call = parse_ipc_message(message.dump(), c.shown);
    EXPECT_EQ(call.has_value(), c.taken) << c.page << " shown " << c.shown;
    if (call) {
      // A taken call carries the shown document, not the page the message named.
      EXPECT_EQ(call->page_origin, c.shown);
    }
  }
  auto message = good_message();
  message["page"] = "http://localhost:3000/";
  EXPECT_EQ(parse_ipc_message(message.dump(), kPage).error().text,
            "message comes from another document than the one shown");
}

TEST(CallbackScript, EmbedsTheValueSafely) {
  struct Case {
    std::uint32_t id;
    json value;
    std::string script;
  } cases[] = {
      {7, nullptr, "window.__ZOLVA_INTERNALS__.runCallback(7, null)"},
      {4294967295u,
       {{"index", 0}, {"message", "ok"}},
       R"(window.__ZOLVA_INTERNALS__.runCallback(4294967295, {"index":0,"message":"ok"}))"},
      {1, "a\u2028b\u2029c</script>",
       R"(window.__ZOLVA_INTERNALS__.runCallback(1, "a\u2028b\u2029c</script>"))"},
      {1, "\xC3", "window.__ZOLVA_INTERNALS__.runCallback(1, \"\xEF\xBF\xBD\")"},
      {1, "\")}; alert(1); //",
       R"(window.__ZOLVA_INTERNALS__.runCallback(1, "\")}; alert(1); //"))"},
  };
  for (const auto& c : cases) EXPECT_EQ(callback_script(c.id, c.value), c.script);
}

// The answer is an object with ok and value, plus "repeat" only when the reply's third field is
// set. Bytes are written as an array of numbers.
TEST(MessageAnswer, CarriesTheOutcomeAndTheValue) {
  struct Case {
    IpcReply reply;
    std::string text;
  } cases[] = {
      {{true, nlohmann::ordered_json{{"version", "1.0.2"}, {"notes", ""}}},
       R"({"ok":true,"value":{"version":"1.0.2","notes":""}})"},
      {{false, std::string("Command badge not allowed by ACL")},
       R"({"ok":false,"value":"Command badge not allowed by ACL"})"},
      {{true, Bytes{1, 255}}, R"({"ok":true,"value":[1,255]})"},
      {{true, nlohmann::ordered_json(nullptr), true}, R"({"ok":true,"value":null,"repeat":true})"},
      {{false, std::string("say \"no\"")}, R"({"ok":false,"value":"say \"no\""})"},
  };
  for (const auto& c : cases) EXPECT_EQ(message_answer(c.reply), c.text);
}

}  // namespace
}  // namespace zolva::bridge
