/*
 * Delivers channel messages to the page as scripts and keeps the long ones. For a short message
 * deliver builds the script at once; otherwise it queues the message under its channel, and fetch
 * later hands queued messages out first in, first out. One mutex guards kept_, and clear empties
 * it for every channel.
 */
#include "bridge/channel_protocol.hpp"

#include <optional>

#include "bridge/ipc_message.hpp"
#include "bridge/json_text.hpp"

namespace zolva::bridge {

namespace {

using nlohmann::json;

// The message's JSON value when it is short enough to go into the page at once.
std::optional<json> direct_value(const ChannelMessage& message) {
  if (const auto* bytes = std::get_if<Bytes>(&message)) {
    // Raw bytes go in as a JSON array of numbers: 1023 bytes go straight in, 1024 are kept.
    if (bytes->size() < kDirectBytesLimit) return json::array_t(bytes->begin(), bytes->end());
    return std::nullopt;
  }
  const auto& value = std::get<json>(message);
  if (json_text(value).size() < kDirectJsonTextLimit) return value;
  return std::nullopt;
}

}  // namespace

std::string ChannelStore::deliver(std::uint32_t channel_id, std::uint64_t index,
                                  ChannelMessage message) {
  if (auto value = direct_value(message)) {
    return callback_script(channel_id, {{"index", index}, {"message", std::move(*value)}});
  }
  {
    const std::scoped_lock lock(mutex_);
    kept_[channel_id].push_back(std::move(message));
  }
  // The notice is built after the lock is released, since only kept_ needs guarding.
  return callback_script(channel_id, {{"index", index}, {"fetch", true}});
}

base::Result<ChannelMessage> ChannelStore::fetch(std::uint32_t channel_id) {
  const std::scoped_lock lock(mutex_);
  const auto found = kept_.find(channel_id);
  if (found == kept_.end()) {
    return base::fail("no message kept for channel " + std::to_string(channel_id));
  }
  auto message = std::move(found->second.front());
  found->second.pop_front();
  // Erasing an emptied queue keeps idle channels out of kept_, so a later fetch on that channel
  // fails.
  if (found->second.empty()) kept_.erase(found);
  return message;
}

void ChannelStore::clear() {
  const std::scoped_lock lock(mutex_);
  kept_.clear();
}

std::string channel_end_script(std::uint32_t channel_id, std::uint64_t index) {
  return callback_script(channel_id, {{"index", index}, {"end", true}});
}

base::Result<std::uint32_t> channel_id_of(const IpcCall& call) {
  return id_header(call.headers, kChannelIdHeader);
}

}  // namespace zolva::bridge
