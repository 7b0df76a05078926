#pragma once
// The operating system and the web view, as the rest of the program sees them.
// Plain C++ types only: a backend (GTK today) implements these classes, and tests
// put a recording fake in their place.
//
// Threads: unless a member says otherwise, call it on the main thread, the one that
// runs `Platform::run`. Callbacks given to the platform are called on the main thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "platform/tray.hpp"
#include "platform/window.hpp"

namespace zolva::platform {

enum class KnownFolder {
  config_home,
  data_home,
  cache_home,
  downloads,
  runtime,
  temporary,
  home,
  desktop,
  documents,
  music,
  pictures,
  videos,
  public_share,
  templates,
  user_programs,  // where the user's own programs go (~/.local/bin)
  program,        // the folder holding this program
};

struct Notification {
  std::string app_identifier;
  std::string title;
  std::string body;
  bool silent = true;
};

// Held by the first copy for as long as it runs.
class InstanceClaim {
 public:
  virtual ~InstanceClaim() = default;
};

enum class HandoverOutcome { no_endpoint, delivered, no_answer };

// Gets the id of a notification shown, or why it could not be shown.
using NotificationShown = std::function<void(Result<std::uint32_t> id)>;

class Platform {
 public:
  virtual ~Platform() = default;

  // Runs the event loop; `started` is called once from its first iteration.
  // Returns the code given to `quit`.
  virtual int run(std::function<void()> started) = 0;
  virtual void quit(int exit_code) = 0;

  // Any thread: queues `task` for the main thread.
  virtual void post_to_main(std::function<void()> task) = 0;
  // Any thread.
  virtual bool on_main_thread() const = 0;

  // Must be called before the first window is created.
  virtual void register_scheme(const std::string& scheme, SchemeHandler handler) = 0;

  virtual Result<std::shared_ptr<Window>> create_window(WindowOptions options) = 0;
  // The primary monitor first.
  virtual std::vector<Monitor> monitors() const = 0;
  // The size the desktop uses for window icons; zero when it does not say.
  virtual Size icon_size() const = 0;
  // Physical, on the virtual screen.
  virtual Result<Position> cursor_position() const = 0;
  // The desktop's colour scheme.
  virtual Theme theme() const = 0;

  // Any thread.
  virtual std::optional<std::filesystem::path> known_folder(KnownFolder folder) const = 0;

  // The operating system's and the processor's names ("linux", "x86_64").
  virtual std::string os_name() const = 0;
  virtual std::string arch() const = 0;

  // --- the notification area ----------------------------------------------------------
  // The item exists even while no desktop shows one; it appears when one starts.
  virtual Result<std::unique_ptr<TrayItem>> create_tray_item(TrayOptions options) = 0;

  // --- desktop notifications ------------------------------------------------------------
  // Shows a notification sent by `notification.app_identifier` without waiting for the
  // desktop: a hung notification server must not freeze the windows. `shown` (may be empty)
  // is called once, on the main thread, possibly before this returns.
  virtual void show_notification(const Notification& notification, NotificationShown shown) = 0;
  // `activated` receives the id of a notification the user clicked.
  virtual void set_notification_handler(std::function<void(std::uint32_t id)> activated) = 0;

  // The unread count for docks that show one on the program's launcher; 0 hides it.
  virtual Result<void> set_launcher_count(const std::string& app_identifier,
                                          std::uint32_t count) = 0;

  // --- the system's default programs -------------------------------------------------------
  virtual Result<void> open_uri(const std::string& uri) = 0;
  virtual Result<void> open_path(const std::filesystem::path& path) = 0;
  // Whether the file's type can run code (programs, scripts, desktop entries).
  virtual bool is_dangerous_file(const std::filesystem::path& path) const = 0;

  // --- one running copy ---------------------------------------------------------------
  // Claims the lock `lock_name` and listens on `endpoint_name`; `on_message` gets each
  // hand-over (kind, data) on the main thread and is answered TRUE. None when another
  // copy holds the lock.
  virtual Result<std::unique_ptr<InstanceClaim>> claim_instance(
      const std::string& lock_name, const std::string& endpoint_name,
      std::function<void(std::uint32_t kind, std::string data)> on_message) = 0;
  // Any thread. Sends one hand-over to the copy listening on `endpoint_name` and waits up
  // to `timeout` for its answer.
  virtual HandoverOutcome send_handover(const std::string& endpoint_name, std::uint32_t kind,
                                        std::string_view data,
                                        std::chrono::milliseconds timeout) = 0;

  // --- installers ---------------------------------------------------------------------------
  // Any thread. Starts `program` with `parameters` (joined by blanks); answers a code
  // above 32 when it runs, else the failure code of the shell's start call (0, 2, 3, 5,
  // 8, 11, 26-32, ...).
  virtual int start_installer(const std::string& program, const std::string& parameters) = 0;
};

}  // namespace zolva::platform
