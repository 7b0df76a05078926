/*
 * Runs the event group: pages subscribe with listen, unsubscribe with unlisten, and send with emit
 * or emit_to, and all of these go through listeners_. The same emit path carries events the
 * framework makes itself: window_created announces each new window twice, as window and as webview
 * creation, and window_event turns platform window events into named events with JSON payloads
 * aimed at that window. Each delivery is one JSON message on the listener's page channel, carrying
 * the event name, the listener's id and the payload.
 */
#include "framework/commands/event_commands.hpp"

#include "framework/app.hpp"
#include "framework/commands/command_table.hpp"
#include "framework/commands/window_geometry.hpp"

namespace zolva::framework {

namespace {

nlohmann::json theme_json(platform::Theme theme) {
  // Any theme other than dark reports as light.
  return theme == platform::Theme::dark ? "dark" : "light";
}

nlohmann::json drag_json(const platform::WindowEvent& event) {
  nlohmann::json paths = nlohmann::json::array();
  // Paths are sent in their string form, in the order the event lists them.
  for (const auto& path : event.paths) paths.push_back(path.string());
  return {{"paths", std::move(paths)}, {"position", position_json(event.position)}};
}

// An event's name and payload, or none for the window events pages do not hear.
struct WindowNews {
  std::string_view event;
  nlohmann::json payload;
};

std::optional<WindowNews> news_of(App& app, platform::Window& window,
                                  const platform::WindowEvent& event) {
  using Kind = platform::WindowEventKind;
  switch (event.kind) {
    case Kind::resized:
      return WindowNews{kWindowResized, size_json(event.size)};
    case Kind::moved:
      return WindowNews{kWindowMoved, position_json(event.position)};
    case Kind::close_requested:
      return WindowNews{kWindowCloseRequested, nullptr};
    case Kind::destroyed:
      return WindowNews{kWindowDestroyed, nullptr};
    case Kind::focused:
      return WindowNews{kWindowFocused, nullptr};
    case Kind::blurred:
      return WindowNews{kWindowBlurred, nullptr};
    case Kind::scale_changed:
      // Scale and size are read from the window at this moment, falling back to 1.0 and a default
      // Size when the window gives none.
      return WindowNews{kWindowScaleChanged,
                        {{"scaleFactor", window.scale_factor().value_or(1.0)},
                         {"size", size_json(window.inner_size().value_or(platform::Size{}))}}};
    case Kind::theme_changed:
      // The theme comes from the platform's current setting, not from the event.
      return WindowNews{kWindowThemeChanged, theme_json(app.platform().theme())};
    case Kind::drag_entered:
      return WindowNews{kDragEntered, drag_json(event)};
    case Kind::drag_over:
      return WindowNews{kDragOver, {{"position", position_json(event.position)}}};
    case Kind::drag_dropped:
      return WindowNews{kDragDropped, drag_json(event)};
    case Kind::drag_left:
      // drag_left carries an empty object, while close, destroy, focus and blur carry null.
      return WindowNews{kDragLeft, nlohmann::json::object()};
    default:
      // Any other kind is not emitted, though window_event still passes it to listeners_.follow.
      return std::nullopt;
  }
}

}  // namespace

CommandOutcome EventCommands::handle_command(App& app, std::string_view command,
                                             const Invoke& invoke) {
  static constexpr CommandEntry<EventCommands> kCommands[] = {
      {"listen", &EventCommands::listen},
      {"unlisten", &EventCommands::unlisten},
      {"emit", &EventCommands::emit_to_all},
      {"emit_to", &EventCommands::emit_to},
  };
  return run_command(*this, kCommands, app, command, invoke);
}

void EventCommands::window_created(App&, const std::shared_ptr<platform::Window>& window) {
  // Both events share the same {"label": ...} payload and a default EventTarget.
  const nlohmann::json payload{{"label", window->label()}};
  emit(kWindowCreated, EventTarget{}, payload);
  emit(kWebviewCreated, EventTarget{}, payload);
}

void EventCommands::window_event(App& app, platform::Window& window, platform::WindowEvent& event) {
  if (auto news = news_of(app, window, event)) {
    // The event goes out before listeners_.follow sees the kind, so whatever follow changes takes
    // effect after this delivery.
    emit(news->event, EventTarget{EventTarget::Kind::window, window.label()}, news->payload);
  }
  listeners_.follow(window.label(), event.kind);
}

void EventCommands::emit(std::string_view event, const EventTarget& target,
                         const nlohmann::json& payload) {
  // One message per listener that hears the event; the id lets the page tell which subscription
  // fired.
  for (const auto* listener : listeners_.hearing(event, target)) {
    listener->channel->send(
        nlohmann::json{{"event", event}, {"id", listener->id}, {"payload", payload}});
  }
}

EventCommands::Answer EventCommands::listen(App& app, const Invoke& invoke,
                                            const CommandArguments& arguments) {
  auto event = ZOLVA_TRY(read_event_name(arguments, "event"));
  auto target = ZOLVA_TRY(read_event_target(arguments, "target"));
  auto channel = ZOLVA_TRY(arguments.channel("handler"));
  // The answer is whatever listeners_.add returns, converted to JSON.
  return listeners_.add(invoke.window_label(), std::move(event), std::move(target),
                        std::make_shared<PageChannel>(app, invoke.window_label(), channel));
}

EventCommands::Answer EventCommands::unlisten(App&, const Invoke& invoke,
                                              const CommandArguments& arguments) {
  auto event = ZOLVA_TRY(read_event_name(arguments, "event"));
  auto id = ZOLVA_TRY(arguments.u32("eventId"));
  // Removal is keyed by the calling window, the event name and the id the page sends.
  listeners_.remove(invoke.window_label(), event, id);
  return nullptr;
}

EventCommands::Answer EventCommands::emit_to_all(App&, const Invoke&,
                                                 const CommandArguments& arguments) {
  auto event = ZOLVA_TRY(read_event_name(arguments, "event"));
  const auto* payload = arguments.optional_value("payload");
  // A missing or null payload is sent as JSON null, with a default EventTarget.
  emit(event, EventTarget{}, payload ? *payload : nlohmann::json());
  return nullptr;
}

EventCommands::Answer EventCommands::emit_to(App&, const Invoke&,
                                             const CommandArguments& arguments) {
  auto event = ZOLVA_TRY(read_event_name(arguments, "event"));
  // emit_to requires the `target` key to be present, so leaving it out fails with the missing-key
  // rejection before read_event_target runs.
  ZOLVA_TRY(arguments.value("target"));
  auto target = ZOLVA_TRY(read_event_target(arguments, "target"));
  const auto* payload = arguments.optional_value("payload");
  emit(event, target, payload ? *payload : nlohmann::json());
  return nullptr;
}

}  // namespace zolva::framework
