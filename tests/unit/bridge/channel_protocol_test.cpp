#include "bridge/channel_protocol.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace zolva::bridge {
namespace {

using nlohmann::json;

// A JSON string whose text is exactly `size` bytes long.
json json_of_text_size(std::size_t size) {
  return std::string(size - 2, 'x');
}

std::string notice(std::uint32_t channel, std::uint64_t index) {
  return "window.__ZOLVA_INTERNALS__.runCallback(" + std::to_string(channel) +
         ", {\"index\":" + std::to_string(index) + ",\"fetch\":true})";
}

TEST(ChannelStore, ShortMessagesGoStraightIntoThePageLongOnesAreKept) {
  struct Case {
    std::string what;
    ChannelMessage message;
    bool kept;
  } cases[] = {
      {"1,023 bytes", Bytes(1023, 7), false},
      {"1,024 bytes", Bytes(1024, 7), true},
      {"8,191 bytes of JSON", json_of_text_size(8191), false},
      {"8,192 bytes of JSON", json_of_text_size(8192), true},
      {"2,000 bytes of JSON", json_of_text_size(2000), false},
  };
  for (const auto& c : cases) {
    ChannelStore store;
    const auto script = store.deliver(9, 3, c.message);
    if (c.kept) {
      EXPECT_EQ(script, notice(9, 3)) << c.what;
      EXPECT_EQ(store.fetch(9), c.message) << c.what;
    } else {
      EXPECT_TRUE(
          script.starts_with(R"(window.__ZOLVA_INTERNALS__.runCallback(9, {"index":3,"message":)"))
          << c.what;
      EXPECT_FALSE(store.fetch(9)) << c.what;
    }
  }
}

TEST(ChannelStore, DirectBytesArriveAsNumbers) {
  ChannelStore store;
  EXPECT_EQ(store.deliver(1, 0, Bytes{0, 255}),
            R"(window.__ZOLVA_INTERNALS__.runCallback(1, {"index":0,"message":[0,255]}))");
}

TEST(ChannelStore, FetchAnswersTheOldestKeptMessageOfThatChannel) {
  ChannelStore store;
  const ChannelMessage first = json_of_text_size(10000);
  const ChannelMessage second = Bytes(5000, 1);
  const ChannelMessage other = Bytes(4000, 2);
  store.deliver(5, 0, first);
  store.deliver(6, 0, other);
  store.deliver(5, 1, json(1));
  store.deliver(5, 2, second);
  EXPECT_EQ(store.fetch(5), first);
  EXPECT_EQ(store.fetch(5), second);
  EXPECT_EQ(store.fetch(5).error().text, "no message kept for channel 5");
  EXPECT_EQ(store.fetch(6), other);
  EXPECT_EQ(store.fetch(7).error().text, "no message kept for channel 7");
}

TEST(ChannelStore, ClearForgetsEverything) {
  ChannelStore store;
  store.deliver(5, 0, Bytes(2000, 1));
  store.clear();
  EXPECT_FALSE(store.fetch(5));
}

TEST(ChannelStore, KeepsAndHandsOutFromSeveralThreads) {
  ChannelStore store;
  constexpr int kPerThread = 200;
  std::vector<std::jthread> senders;
  for (std::uint32_t channel = 0; channel < 4; ++channel) {
    senders.emplace_back([&store, channel] {
      for (int i = 0; i < kPerThread; ++i)
        store.deliver(channel, i, Bytes(2000, static_cast<std::uint8_t>(i)));
    });
  }
  senders.clear();
  for (std::uint32_t channel = 0; channel < 4; ++channel) {
    for (int i = 0; i < kPerThread; ++i) {
      EXPECT_EQ(store.fetch(channel), ChannelMessage(Bytes(2000, static_cast<std::uint8_t>(i))));
    }
  }
}

TEST(ChannelEndScript, NamesTheIndexAfterTheLastMessage) {
  EXPECT_EQ(channel_end_script(4, 2),
            R"(window.__ZOLVA_INTERNALS__.runCallback(4, {"index":2,"end":true}))");
}

TEST(ChannelIdOf, ReadsTheFetchHeader) {
  struct Case {
    std::vector<HttpHeader> headers;
    base::Result<std::uint32_t> expected;
  } cases[] = {
      {{{"zolva-channel-id", "3735928559"}}, 3735928559u},
      {{}, base::fail("missing Zolva-Channel-Id header")},
      {{{"Zolva-Channel-Id", "x"}}, base::fail("invalid Zolva-Channel-Id header")},
  };
  for (const auto& c : cases) {
    IpcCall call;
    call.command = std::string(kChannelFetchCommand);
    call.headers = c.headers;
    EXPECT_EQ(channel_id_of(call), c.expected);
  }
}

}  // namespace
}  // namespace zolva::bridge
