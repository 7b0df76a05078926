#pragma once
// Remembers the size, place and state of every window from one run to the next.
// The file is read once while the application is built and written once, at the
// orderly end.
#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "framework/app.hpp"
#include "framework/plugin.hpp"
#include "shell/window_state/window_state_file.hpp"

namespace zolva::shell {

class WindowStatePlugin final : public framework::Plugin {
 public:
  static constexpr std::string_view kName = "window-state";

  // `flags`: what is tracked and restored on creation; windows in `skip_initial_restore`
  // are restored only when asked.
  WindowStatePlugin(StateFlags flags, std::set<std::string, std::less<>> skip_initial_restore);

  std::string_view name() const override { return kName; }
  base::Result<void> setup(framework::App& app) override;
  void window_created(framework::App& app,
                      const std::shared_ptr<platform::Window>& window) override;
  void window_event(framework::App& app, platform::Window& window,
                    platform::WindowEvent& event) override;
  void exit(framework::App& app) override;

  // Main thread: applies the saved state of `window` with `flags`.
  base::Result<void> restore(framework::App& app, platform::Window& window, StateFlags flags);

 private:
  base::Result<void> save(const framework::App& app);

  StateFlags flags_;
  std::set<std::string, std::less<>> skip_initial_restore_;
  std::optional<std::filesystem::path> file_;
  // Held while a state is applied. The listeners skip what a restore causes: on the thread
  // that restores (which holds both locks) by `restoring_thread_`, elsewhere by trying the
  // lock, which only a thread that does not hold it may do.
  std::mutex restore_lock_;
  std::atomic<std::thread::id> restoring_thread_;
  std::mutex map_mutex_;
  WindowStateMap states_;
};

}  // namespace zolva::shell
