#pragma once
// The application handle: the configuration, the platform, the windows and the plug-ins.
// The framework's own command groups ("plugin:window|...") are plug-ins too; every App has
// them, ahead of the plug-ins it is given.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "bridge/channel_protocol.hpp"
#include "config/config_bundle.hpp"
#include "framework/command_router.hpp"
#include "framework/invoke.hpp"
#include "framework/plugin.hpp"
#include "framework/task_runtime.hpp"
#include "platform/platform.hpp"

namespace zolva::framework {

// The exit code of a program that could not start: its configuration or its set-up failed.
inline constexpr int kStartFailedExitCode = 101;

using SetupHandler = std::function<base::Result<void>(App&)>;
using WindowEventHandler = std::function<void(App&, platform::Window&, platform::WindowEvent&)>;

class App {
 public:
  App(std::shared_ptr<const config::ConfigBundle> bundle,
      std::unique_ptr<platform::Platform> platform, std::string invoke_key,
      std::vector<std::unique_ptr<Plugin>> plugins, CommandHandler commands, SetupHandler setup,
      WindowEventHandler window_event);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Main thread: sets every plug-in up, in registration order.
  base::Result<void> set_up_plugins();

  // Main thread: runs the event loop; the set-up step runs on its first event. When the
  // loop has ended the task runtime is stopped. Returns the exit code.
  int run();

  // Main thread: the orderly end: the plug-ins' exit steps, then the loop stops.
  void exit(int exit_code);

  // Any thread. Fills in what every window shares (icon, browser profile) and returns
  // once the main thread has created the window.
  base::Result<std::shared_ptr<platform::Window>> create_window(platform::WindowOptions options);

  // Any thread.
  std::shared_ptr<platform::Window> window(std::string_view label) const;
  std::vector<std::shared_ptr<platform::Window>> windows() const;

  // Any thread; returns once done: every window hidden and every tray item removed, before
  // the process ends without the orderly shutdown. False, with nothing done, when `stop` is
  // requested first (the event loop has ended and cannot do it any more).
  bool pre_exit_cleanup(std::stop_token stop);

  // Main thread: the notification-area items by id; "zolva" is the shell's own.
  base::Result<void> add_tray_item(std::string id, std::unique_ptr<platform::TrayItem> item);
  platform::TrayItem* tray_item(std::string_view id) const;
  void remove_tray_item(std::string_view id);

  // Main thread: hands one page command to the router (CommandRouter::route).
  void route(bridge::IpcCall call, std::string window_label, Invoke::Answer answer);

  // Any thread: message `index` of a page's channel; it reaches the page on the main thread.
  void deliver_to_channel(std::string window_label, std::uint32_t channel_id, std::uint64_t index,
                          bridge::ChannelMessage message);

  const config::ConfigBundle& config() const { return *bundle_; }
  platform::Platform& platform() { return *platform_; }
  const platform::Platform& platform() const { return *platform_; }
  const std::string& invoke_key() const { return invoke_key_; }
  // Any thread: where work that must not hold up the event loop runs.
  TaskRuntime& tasks() { return tasks_; }
  Plugin* plugin(std::string_view name) const;

 private:
  base::Result<std::shared_ptr<platform::Window>> create_window_here(
      platform::WindowOptions options);
  void dispatch(const std::string& label, platform::WindowEvent& event);
  void register_own_origin();

  std::shared_ptr<const config::ConfigBundle> bundle_;
  std::unique_ptr<platform::Platform> platform_;
  std::string invoke_key_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  SetupHandler setup_;
  WindowEventHandler window_event_;

  mutable std::mutex windows_mutex_;
  std::map<std::string, std::shared_ptr<platform::Window>, std::less<>> windows_;
  // The origin each window was first opened on: own-origin answers name it.
  std::map<std::string, std::string, std::less<>> first_origins_;
  std::map<std::string, std::unique_ptr<platform::TrayItem>, std::less<>> tray_items_;
  CommandRouter router_;
  // Last, so that it is stopped first: its tasks use everything above.
  TaskRuntime tasks_;
};

}  // namespace zolva::framework
