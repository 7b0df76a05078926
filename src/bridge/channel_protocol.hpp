#pragma once
// Channels: the shell streams messages to one page object through a lasting callback.
//
// Each message has an index counting from 0. A short message goes straight into the page as
// runCallback(channel id, {index, message}); a long one is kept here, the page is told
// runCallback(channel id, {index, fetch: true}) and collects it with the channel-fetch
// command, naming the channel in the Zolva-Channel-Id header (payload: an empty object). The
// end of the stream is runCallback(channel id, {index, end: true}). The page hands messages on
// in index order and asks for kept ones one at a time, oldest first.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "bridge/ipc_call.hpp"

namespace zolva::bridge {

// Needs no grant: it only hands a page what was already meant for it.
inline constexpr std::string_view kChannelFetchCommand = "plugin:__channel__|fetch";
inline constexpr std::string_view kChannelIdHeader = "Zolva-Channel-Id";

// Shorter messages go straight into the page.
inline constexpr std::size_t kDirectBytesLimit = 1024;     // raw bytes
inline constexpr std::size_t kDirectJsonTextLimit = 8192;  // bytes of JSON text

// A channel message, JSON or raw bytes.
using ChannelMessage = Payload;

// The messages kept for the page to fetch. One store serves one web view; the methods are
// safe on any thread.
class ChannelStore {
 public:
  // The script that delivers message `index` of `channel_id`: the message itself when short,
  // else a notice, the message being kept until fetched.
  std::string deliver(std::uint32_t channel_id, std::uint64_t index, ChannelMessage message);

  // Removes and answers the oldest kept message of the channel; fails when there is none.
  base::Result<ChannelMessage> fetch(std::uint32_t channel_id);

  // Forgets every kept message: the document that would fetch them is gone.
  void clear();

 private:
  std::mutex mutex_;
  std::map<std::uint32_t, std::deque<ChannelMessage>> kept_;
};

// The script that tells the page the channel ends after `index` - 1.
std::string channel_end_script(std::uint32_t channel_id, std::uint64_t index);

// The channel a fetch names in its Zolva-Channel-Id header.
base::Result<std::uint32_t> channel_id_of(const IpcCall& call);

}  // namespace zolva::bridge
