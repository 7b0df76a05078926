#pragma once
// "plugin:event|": pages listen to named events, send them to everyone or to one window's
// page, and hear the framework's own events about windows.
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/commands/page_listeners.hpp"
#include "framework/plugin.hpp"

namespace zolva::framework {

// The framework's own events, under the names the page scripts use.
inline constexpr std::string_view kWindowResized = "zolva://resize";
inline constexpr std::string_view kWindowMoved = "zolva://move";
inline constexpr std::string_view kWindowCloseRequested = "zolva://close-requested";
inline constexpr std::string_view kWindowDestroyed = "zolva://destroyed";
inline constexpr std::string_view kWindowFocused = "zolva://focus";
inline constexpr std::string_view kWindowBlurred = "zolva://blur";
inline constexpr std::string_view kWindowScaleChanged = "zolva://scale-change";
inline constexpr std::string_view kWindowThemeChanged = "zolva://theme-changed";
inline constexpr std::string_view kWindowCreated = "zolva://window-created";
inline constexpr std::string_view kWebviewCreated = "zolva://webview-created";
inline constexpr std::string_view kDragEntered = "zolva://drag-enter";
inline constexpr std::string_view kDragOver = "zolva://drag-over";
inline constexpr std::string_view kDragDropped = "zolva://drag-drop";
inline constexpr std::string_view kDragLeft = "zolva://drag-leave";

class EventCommands final : public Plugin {
 public:
  std::string_view name() const override { return "event"; }
  void window_created(App& app, const std::shared_ptr<platform::Window>& window) override;
  void window_event(App& app, platform::Window& window, platform::WindowEvent& event) override;
  CommandOutcome handle_command(App& app, std::string_view command, const Invoke& invoke) override;

  // Main thread: `payload` as `event` to every listener that hears `target`.
  void emit(std::string_view event, const EventTarget& target, const nlohmann::json& payload);

 private:
  using Answer = base::Result<nlohmann::ordered_json>;
  Answer listen(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer unlisten(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer emit_to_all(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer emit_to(App& app, const Invoke& invoke, const CommandArguments& arguments);

  PageListeners listeners_;
};

}  // namespace zolva::framework
