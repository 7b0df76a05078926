/*
 * Answers the app group's commands by looking each name up in a fixed table of member handlers and
 * running it through run_command, which turns the returned value or error into the page's answer.
 * Most handlers read the application's configuration record or a build constant and ignore their
 * arguments. The back-button listeners live in back_button_: register_listener adds one per page
 * channel, remove_listener drops one by channel id, and window_event passes every window event to
 * the same set.
 */
#include "framework/commands/app_commands.hpp"

#include "config/build_settings.hpp"
#include "framework/app.hpp"
#include "framework/commands/command_table.hpp"

namespace zolva::framework {

namespace {
constexpr std::string_view kBackButton = "back-button";
}

nlohmann::ordered_json bundle_type_json(std::string_view installer_kind) {
  // An empty installer kind becomes JSON null, so a build naming none answers null rather than an
  // empty string.
  if (installer_kind.empty()) return nullptr;
  return installer_kind;
}

CommandOutcome AppCommands::handle_command(App& app, std::string_view command,
                                           const Invoke& invoke) {
  // Static, so the table is built once; run_command scans it in order, and a command not listed
  // here comes back as not_found.
  static constexpr CommandEntry<AppCommands> kCommands[] = {
      {"name", &AppCommands::name_of},
      {"version", &AppCommands::version},
      {"identifier", &AppCommands::identifier},
      {"bundle_type", &AppCommands::bundle_type},
      {"framework_version", &AppCommands::framework_version},
      {"supports_multiple_windows", &AppCommands::multiple_windows},
      {"register_listener", &AppCommands::register_listener},
      {"remove_listener", &AppCommands::remove_listener},
  };
  return run_command(*this, kCommands, app, command, invoke);
}

void AppCommands::window_event(App&, platform::Window& window, platform::WindowEvent& event) {
  // Only back_button_ hears window events in this group, by the window's label and the event's
  // kind.
  back_button_.follow(window.label(), event.kind);
}

AppCommands::Answer AppCommands::name_of(App& app, const Invoke&, const CommandArguments&) {
  return app.config().record.product_name;
}

AppCommands::Answer AppCommands::version(App& app, const Invoke&, const CommandArguments&) {
  return app.config().record.version;
}

AppCommands::Answer AppCommands::identifier(App& app, const Invoke&, const CommandArguments&) {
  return app.config().record.identifier;
}

AppCommands::Answer AppCommands::bundle_type(App&, const Invoke&, const CommandArguments&) {
  // config::INSTALLER_KIND is fixed at build time, so this answer is the same on every run of one
  // build.
  return bundle_type_json(config::INSTALLER_KIND);
}

AppCommands::Answer AppCommands::framework_version(App&, const Invoke&, const CommandArguments&) {
  return kFrameworkVersion;
}

AppCommands::Answer AppCommands::multiple_windows(App&, const Invoke&, const CommandArguments&) {
  return true;
}

AppCommands::Answer AppCommands::register_listener(App& app, const Invoke& invoke,
                                                   const CommandArguments& arguments) {
  auto event = ZOLVA_TRY(arguments.text("event"));
  // Only `back-button` is accepted, and the check comes before the channel is read, so a bad event
  // is reported ahead of a bad handler.
  if (event != kBackButton) {
    return std::unexpected(
        arguments.invalid("event", "unknown event `" + event + "`, expected `back-button`"));
  }
  auto channel = ZOLVA_TRY(arguments.channel("handler"));
  // The listener is tied to the calling window's label, with a default EventTarget, and wraps the
  // page's channel id in a PageChannel built on `app`.
  back_button_.add(invoke.window_label(), std::move(event), EventTarget{},
                   std::make_shared<PageChannel>(app, invoke.window_label(), channel));
  return nullptr;
}

AppCommands::Answer AppCommands::remove_listener(App&, const Invoke& invoke,
                                                 const CommandArguments& arguments) {
  auto event = ZOLVA_TRY(arguments.text("event"));
  // Removal is by the channel id under `channelId`, and the event name is not checked against
  // `back-button` here.
  auto channel = ZOLVA_TRY(arguments.u32("channelId"));
  back_button_.remove_by_channel(invoke.window_label(), event, channel);
  return nullptr;
}

}  // namespace zolva::framework
