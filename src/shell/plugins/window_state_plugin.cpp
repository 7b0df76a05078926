/*
 * Keeps a map from window label to saved state: setup fills it from the window-state file,
 * window_created restores and registers each window, window_event records moves, resizes and close
 * requests, and exit writes the map back. restore applies a saved state while holding
 * restore_lock_ and naming its thread in restoring_thread_, so that the events the restore itself
 * causes are not recorded. Every access to states_ is under map_mutex_, always taken after
 * restore_lock_ when both are held.
 */
#include "shell/plugins/window_state_plugin.hpp"

#include "base/file_write.hpp"
#include "framework/app_folders.hpp"
#include "shell/window_state/window_state_rules.hpp"

#include <fstream>
#include <sstream>

namespace zolva::shell {

namespace {

// Names the calling thread as the one restoring, for as long as it lives.
class RestoringThread {
 public:
  // The mark is set after restore_lock_ is taken and cleared by the destructor before that lock is
  // released, because restore declares the mark after the lock guard.
  explicit RestoringThread(std::atomic<std::thread::id>& owner) : owner_(owner) {
    owner_.store(std::this_thread::get_id());
  }
  RestoringThread(const RestoringThread&) = delete;
  RestoringThread& operator=(const RestoringThread&) = delete;
  ~RestoringThread() { owner_.store(std::thread::id()); }

 private:
  std::atomic<std::thread::id>& owner_;
};

// Returns nullopt when the file cannot be opened; the bytes are read unchanged.
std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

WindowStatePlugin::WindowStatePlugin(StateFlags flags,
                                     std::set<std::string, std::less<>> skip_initial_restore)
    : flags_(flags), skip_initial_restore_(std::move(skip_initial_restore)) {}

base::Result<void> WindowStatePlugin::setup(framework::App& app) {
  auto folder = framework::app_data_folder(app.platform(), app.config().record.identifier);
  // Without an app-data folder, file_ stays empty: states are kept in memory only, and save fails.
  if (!folder) return {};
  file_ = *folder / kWindowStateFileName;
  if (auto text = read_file(*file_)) {
    // A missing or unreadable file leaves states_ empty; each window then starts from the defaults
    // chosen in restore_window.
    if (auto states = read_window_states(*text)) states_ = std::move(*states);
  }
  return {};
}

void WindowStatePlugin::window_created(framework::App& app,
                                       const std::shared_ptr<platform::Window>& window) {
  // Windows in skip_initial_restore_ are not restored here; plugins.cpp puts the main window in
  // it, and set_up.cpp restores that one itself without the visibility flag.
  if (!skip_initial_restore_.contains(window->label())) (void)restore(app, *window, flags_);
  std::lock_guard lock(map_mutex_);
  // try_emplace registers the label for tracking without overwriting a state restore just stored
  // or one read from the file.
  states_.try_emplace(window->label());
}

void WindowStatePlugin::window_event(framework::App&, platform::Window& window,
                                     platform::WindowEvent& event) {
  using Kind = platform::WindowEventKind;
  if (event.kind != Kind::moved && event.kind != Kind::resized &&
      event.kind != Kind::close_requested) {
    return;
  }
  // The restoring thread already holds restore_lock_, and locking a std::mutex it owns is not
  // allowed, so its events are dropped by thread id before the try below.
  if (restoring_thread_.load() == std::this_thread::get_id()) return;
  std::unique_lock restoring(restore_lock_, std::try_to_lock);
  // Moves and resizes arriving while another thread restores are dropped; a close request goes on
  // and waits on map_mutex_, which restore holds until it ends.
  if (!restoring.owns_lock() && event.kind != Kind::close_requested) return;
  std::lock_guard lock(map_mutex_);
  auto entry = states_.find(window.label());
  // Only windows registered by window_created or present in the file are tracked.
  if (entry == states_.end()) return;
  switch (event.kind) {
    case Kind::moved:
      on_moved(entry->second, event.position, window);
      break;
    case Kind::resized:
      on_resized(entry->second, event.size, window);
      break;
    default:
      (void)update_from_window(entry->second, window, flags_);
      break;
  }
}

base::Result<void> WindowStatePlugin::restore(framework::App& app, platform::Window& window,
                                              StateFlags flags) {
  // Lock order: restore_lock_, then the thread mark, then map_mutex_, the same order window_event
  // follows.
  std::lock_guard restoring(restore_lock_);
  const RestoringThread mark(restoring_thread_);
  std::lock_guard lock(map_mutex_);
  auto saved = states_.find(window.label());
  const auto monitors = app.platform().monitors();
  auto outcome =
      restore_window(window, saved == states_.end() ? nullptr : &saved->second, flags, monitors);
  // restore_window decides whether the outcome is stored, for example when the window had no saved
  // state yet.
  if (outcome.to_store) states_[window.label()] = *outcome.to_store;
  return outcome.result;
}

void WindowStatePlugin::exit(framework::App& app) {
  (void)save(app);
}

base::Result<void> WindowStatePlugin::save(const framework::App& app) {
  // No file path means setup found no folder; nothing is written.
  if (!file_) return base::fail("no folder for the window state");
  std::lock_guard lock(map_mutex_);
  for (auto& [label, state] : states_) {
    auto window = app.window(label);
    // A label with no open window keeps the state it last recorded.
    if (!window) continue;
    // The first window whose state cannot be read stops the save, and the file is not written.
    if (auto updated = update_from_window(state, *window, StateFlags::ALL); !updated) {
      return updated;
    }
  }
  return base::write_file_replacing(*file_, write_window_states(states_));
}

}  // namespace zolva::shell
