/*
 * Reads channel references out of command arguments and sends messages to them through the App.
 * Each message gets its own index, so the page can keep them in order.
 */
#include "framework/page_channel.hpp"

#include <charconv>

#include "framework/app.hpp"

namespace zolva::framework {

namespace {
constexpr std::string_view kChannelPrefix = "__CHANNEL__:";
}

PageChannel::PageChannel(App& app, std::string window_label, std::uint32_t id)
    : app_(app), window_label_(std::move(window_label)), id_(id) {}

std::optional<std::uint32_t> PageChannel::id_of(const nlohmann::json& argument) {
  if (!argument.is_string()) return std::nullopt;
  const auto& text = argument.get_ref<const std::string&>();
  if (!text.starts_with(kChannelPrefix)) return std::nullopt;
  std::uint32_t id = 0;
  const char* first = text.data() + kChannelPrefix.size();
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, id);
  // Rejects an empty number, trailing characters such as "__CHANNEL__:12x", and values beyond 32
  // bits.
  if (error != std::errc() || end != last || first == last) return std::nullopt;
  return id;
}

void PageChannel::send(bridge::ChannelMessage message) {
  // The atomic post-increment gives each message its own rising index, even when several threads
  // send at once.
  app_.deliver_to_channel(window_label_, id_, next_index_++, std::move(message));
}

}  // namespace zolva::framework
