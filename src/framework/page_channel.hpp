#pragma once
// A channel a page handed over in a command's arguments ("__CHANNEL__:<id>"): the shell
// streams messages to it, in order.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/channel_protocol.hpp"

namespace zolva::framework {

class App;

class PageChannel {
 public:
  PageChannel(App& app, std::string window_label, std::uint32_t id);

  // The channel named by `argument`, or none when it names none.
  static std::optional<std::uint32_t> id_of(const nlohmann::json& argument);

  std::uint32_t id() const { return id_; }
  const std::string& window_label() const { return window_label_; }

  // Any thread: sends the next message; it reaches the page on the main thread.
  void send(bridge::ChannelMessage message);

 private:
  App& app_;
  std::string window_label_;
  std::uint32_t id_;
  std::atomic<std::uint64_t> next_index_{0};
};

}  // namespace zolva::framework
