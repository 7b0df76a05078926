// Channels: delivering, keeping and fetching messages, and the channel a fetch names.
// Input: one operation a line, its first byte saying which and the second (a digit) on which
// channel: "J" delivers the rest as JSON, "B" as bytes, "F" fetches, "C" forgets everything,
// "H" reads the rest as the Zolva-Channel-Id header of a fetch.
#include <array>
#include <deque>

#include "bridge/channel_protocol.hpp"
#include "bridge/json_text.hpp"
#include "fuzz_input.hpp"

namespace {

using namespace zolva::bridge;
using zolva::fuzz::check;

// What the store must still hold: by channel, oldest first.
using Model = std::array<std::deque<ChannelMessage>, 10>;

void deliver(ChannelStore& store, Model& model, std::uint32_t channel, std::uint64_t index,
             ChannelMessage message) {
  const auto script = store.deliver(channel, index, message);
  const auto start = "window.__ZOLVA_INTERNALS__.runCallback(" + std::to_string(channel) +
                     ", {\"index\":" + std::to_string(index) + ",\"";
  check(script.starts_with(start), "a delivery calls the channel's callback with the index");
  if (script.compare(start.size(), 5, "fetch") == 0) model[channel].push_back(std::move(message));
}

void fetch(ChannelStore& store, Model& model, std::uint32_t channel) {
  const auto fetched = store.fetch(channel);
  check(fetched.has_value() == !model[channel].empty(), "a fetch finds a kept message");
  if (!fetched) return;
  check(*fetched == model[channel].front(), "a fetch answers the oldest kept message");
  model[channel].pop_front();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ChannelStore store;
  Model model;
  std::uint64_t index = 0;
  for (const auto line : zolva::fuzz::split(zolva::fuzz::as_text(data, size), '\n')) {
    if (line.size() < 2 || line[1] < '0' || line[1] > '9') continue;
    const auto channel = static_cast<std::uint32_t>(line[1] - '0');
    const auto rest = line.substr(2);
    switch (line[0]) {
      case 'J':
        if (auto value = read_json(rest))
          deliver(store, model, channel, index++, std::move(*value));
        break;
      case 'B':
        deliver(store, model, channel, index++, Bytes(rest.begin(), rest.end()));
        break;
      case 'F':
        fetch(store, model, channel);
        break;
      case 'C':
        store.clear();
        model = {};
        break;
      case 'H': {
        IpcCall fetch_call;
        fetch_call.headers = {{std::string(kChannelIdHeader), std::string(rest)}};
        (void)channel_id_of(fetch_call);
        break;
      }
      default:
        break;
    }
  }
  return 0;
}
