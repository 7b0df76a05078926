/*
 * Turns pages' Web notification commands into desktop notifications and sends clicks back to
 * pages. notify shows one and, once the desktop returns an id, remembers its options under that
 * id. A click looks the id up, forgets it, and sends an actionPerformed message to every listener
 * registered for that event. Listeners come from register_listener as page channels tied to a
 * window and are dropped when that window commits a new page or is destroyed. One mutex guards the
 * remembered notifications and the listeners, which the show callback and the click handler also
 * touch.
 */
#include "shell/plugins/notification_plugin.hpp"

#include "framework/app.hpp"
#include "framework/commands/command_table.hpp"

namespace zolva::shell {

using framework::App;
using framework::CommandArguments;
using framework::CommandEntry;
using framework::CommandOutcome;
using framework::Invoke;
using framework::PageChannel;

namespace {

// Cap on remembered notifications. shown_ is a map ordered by id, so the lowest id is dropped
// first, which is the oldest only while ids keep rising.
constexpr std::size_t kRemembered = 256;

}  // namespace

base::Result<void> NotificationPlugin::setup(App& app) {
  // The handler captures `this`, so the plugin must outlive the platform's use of it.
  app.platform().set_notification_handler([this](std::uint32_t id) { clicked(id); });
  return {};
}

void NotificationPlugin::window_event(App&, platform::Window& window,
                                      platform::WindowEvent& event) {
  using Kind = platform::WindowEventKind;
  // Both a new document and a closed window make that window's channels useless.
  if (event.kind != Kind::page_load_committed && event.kind != Kind::destroyed) return;
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [&](const Listener& listener) {
    return listener.channel->window_label() == window.label();
  });
}

CommandOutcome NotificationPlugin::handle_command(App& app, std::string_view command,
                                                  const Invoke& invoke) {
  static constexpr CommandEntry<NotificationPlugin> kCommands[] = {
      {"notify", &NotificationPlugin::notify},
      {"request_permission", &NotificationPlugin::request_permission},
      {"is_permission_granted", &NotificationPlugin::is_permission_granted},
      {"register_listener", &NotificationPlugin::add_listener},
      {"remove_listener", &NotificationPlugin::remove_listener},
      {"register_action_types", &NotificationPlugin::accept},
      {"remove_active", &NotificationPlugin::accept},
  };
  return run_command(*this, kCommands, app, command, invoke);
}

// Web notifications take whatever a page sends: nothing here is rejected.
NotificationPlugin::Answer NotificationPlugin::notify(App& app, const Invoke&,
                                                      const CommandArguments& arguments) {
  auto given = arguments.value("options");
  // Missing options are read as an empty object.
  const nlohmann::json options = given ? **given : nlohmann::json::object();
  const CommandArguments read(arguments.command(), options);
  const auto* silent_member = read.optional_value("silent");
  // Only a JSON true silences; a truthy string or 1 does not.
  const bool silent = silent_member && *silent_member == true;
  app.platform().show_notification(
      {app.config().record.identifier, read.loose_text("title"), read.loose_text("body"), silent},
      [this, options](base::Result<std::uint32_t> id) {
        if (!id) return;
        std::lock_guard lock(mutex_);
        // Desktops show a handful at once; a page that sends thousands
        // must not grow this.
        if (shown_.size() >= kRemembered) shown_.erase(shown_.begin());
        shown_[*id] = options;
      });
  // The page is answered before the desktop confirms; a failed show just leaves nothing
  // remembered.
  return nullptr;
}

NotificationPlugin::Answer NotificationPlugin::request_permission(App&, const Invoke&,
                                                                  const CommandArguments&) {
  return "granted";
}

NotificationPlugin::Answer NotificationPlugin::is_permission_granted(App&, const Invoke&,
                                                                     const CommandArguments&) {
  return true;
}

NotificationPlugin::Answer NotificationPlugin::accept(App&, const Invoke&,
                                                      const CommandArguments&) {
  return nullptr;
}

NotificationPlugin::Answer NotificationPlugin::add_listener(App& app, const Invoke& invoke,
                                                            const CommandArguments& arguments) {
  const auto* handler = arguments.optional_value("handler");
  auto channel = handler ? PageChannel::id_of(*handler) : std::nullopt;
  // A handler that PageChannel::id_of cannot read is the only rejection in this plugin.
  if (!channel) return std::unexpected(arguments.invalid("handler", "expected a channel"));
  std::lock_guard lock(mutex_);
  listeners_.push_back({arguments.loose_text("event"),
                        std::make_unique<PageChannel>(app, invoke.window_label(), *channel)});
  return nullptr;
}

NotificationPlugin::Answer NotificationPlugin::remove_listener(App&, const Invoke& invoke,
                                                               const CommandArguments& arguments) {
  const std::string event = arguments.loose_text("event");
  const auto* channel_member = arguments.optional_value("channelId");
  // A missing or non-unsigned channelId becomes 0, matching only a channel whose id is 0.
  const auto channel = channel_member && channel_member->is_number_unsigned()
                           ? channel_member->get<std::uint64_t>()
                           : std::uint64_t{0};
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [&](const Listener& listener) {
    return listener.event == event && listener.channel->id() == channel &&
           listener.channel->window_label() == invoke.window_label();
  });
  return nullptr;
}

void NotificationPlugin::clicked(std::uint32_t id) {
  std::lock_guard lock(mutex_);
  auto shown = shown_.find(id);
  if (shown == shown_.end()) return;
  const nlohmann::json action = {
      {"actionId", "tap"}, {"inputValue", nullptr}, {"notification", std::move(shown->second)}};
  shown_.erase(shown);
  for (auto& listener : listeners_) {
    if (listener.event == "actionPerformed") listener.channel->send(action);
  }
}

}  // namespace zolva::shell
