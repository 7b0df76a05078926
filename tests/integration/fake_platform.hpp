/*
 * FakePlatform hands out FakeWindow and FakeTrayItem objects and keeps public fields that tests
 * set beforehand (failures, monitors, folders, handover results) and read afterwards
 * (notifications, opened URIs, handovers, installers). Each changing window method goes through
 * record, which logs the call's name, applies the change and then runs after_call, so a test can
 * react as a desktop would. The shell sees events only when a test calls send or send_drag. Tasks
 * posted to the main thread wait in a queue until run or run_one_task takes them.
 */
#pragma once
// A platform that records what the shell asks of it, for running the shell's handlers
// without a desktop.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace zolva::testing {

using platform::Result;

// Holds its state in public fields that the getters answer directly, so tests can set a window's
// size or visibility by assignment before sending an event.
class FakeWindow final : public platform::Window {
 public:
  // The options are kept whole: label, title, url and on_event are all read from them later.
  explicit FakeWindow(platform::WindowOptions given) : options(std::move(given)) {}

  const std::string& label() const override { return options.label; }

  // Each lambda captures by reference, so the change lands on this window's fields inside record.
  Result<void> show() override {
    return record("show", [&] { visible = true; });
  }
  Result<void> hide() override {
    return record("hide", [&] { visible = false; });
  }
  Result<void> focus() override {
    return record("focus", [&] { focused = true; });
  }
  Result<void> unminimize() override {
    return record("unminimize", [&] { minimized = false; });
  }
  Result<void> maximize() override {
    return record("maximize", [&] { maximized = true; });
  }
  Result<void> unmaximize() override {
    return record("unmaximize", [&] { maximized = false; });
  }
  Result<void> minimize() override {
    return record("minimize", [&] { minimized = true; });
  }
  Result<void> set_fullscreen(bool on) override {
    return record("set_fullscreen", [&] { fullscreen = on; });
  }
  Result<void> set_decorations(bool on) override {
    return record("set_decorations", [&] { decorated = on; });
  }
  Result<void> set_inner_size(platform::Size physical) override {
    return record("set_inner_size", [&] { size = physical; });
  }
  Result<void> set_outer_position(platform::Position physical) override {
    return record("set_outer_position", [&] { position = physical; });
  }
  // centre and close only log the call. Closing changes no field and fires no event; tests send
  // destroyed themselves.
  Result<void> centre() override {
    return record("centre", [] {});
  }
  Result<void> set_overlay(const std::optional<platform::Image>& image) override {
    return record("set_overlay", [&] { overlay = image; });
  }
  Result<void> request_attention() override {
    return record("request_attention", [&] { ++attention_requests; });
  }
  Result<void> close() override {
    return record("close", [] {});
  }
  Result<void> toggle_devtools() override {
    // Toggles rather than sets, so two calls leave devtools closed again.
    return record("toggle_devtools", [&] { devtools_open = !devtools_open; });
  }
  Result<void> run_editing_command(platform::EditingCommand command) override {
    return record("run_editing_command", [&] { editing_commands.push_back(command); });
  }
  Result<void> set_menu_bar(std::vector<platform::MenuEntry> menu,
                            platform::MenuChosen chosen) override {
    // The callback is kept so a test can call menu_bar_chosen with an entry's id, as a click on
    // the desktop would.
    return record("set_menu_bar", [&] {
      menu_bar = std::move(menu);
      menu_bar_chosen = std::move(chosen);
    });
  }
  Result<void> popup_menu(std::vector<platform::MenuEntry> menu,
                          std::optional<platform::Position> at,
                          platform::MenuChosen chosen) override {
    // popup_at keeps whatever position the shell passed, and stays nullopt when none is given.
    return record("popup_menu", [&] {
      popup = std::move(menu);
      popup_at = at;
      popup_chosen = std::move(chosen);
    });
  }

  // The getters never fail. Each returns its field as it stands.
  Result<bool> is_visible() const override { return visible; }
  Result<bool> is_focused() const override { return focused; }
  Result<bool> is_minimized() const override { return minimized; }
  Result<bool> is_maximized() const override { return maximized; }
  Result<bool> is_fullscreen() const override { return fullscreen; }
  Result<bool> is_decorated() const override { return decorated; }
  Result<platform::Size> inner_size() const override { return size; }
  // Adds the frame on both sides and the title bar on top. With the default 1360 × 860, the outer
  // size is 1368 × 894 (1360 + 2·4, 860 + 30 + 4).
  Result<platform::Size> outer_size() const override {
    return platform::Size{size.width + 2 * kFrame, size.height + kTitleBar + kFrame};
  }
  // position is the outer corner, since outer_position returns it unchanged. The inner corner is
  // shifted by the frame and title bar: from the default (280, 110) this gives (284, 140).
  Result<platform::Position> inner_position() const override {
    return platform::Position{position.x + static_cast<std::int32_t>(kFrame),
                              position.y + static_cast<std::int32_t>(kTitleBar)};
  }
  Result<platform::Position> outer_position() const override { return position; }
  // The web view fills the inner size from its own origin.
  Result<platform::Rect> webview_bounds() const override { return platform::Rect{{}, size}; }
  Result<std::string> title() const override { return options.title; }
  Result<platform::WindowTraits> traits() const override { return window_traits; }
  // A fixed factor of 1.0 makes logical and physical coordinates equal.
  Result<double> scale_factor() const override { return 1.0; }
  std::string url() const override { return options.url; }
  // Scripts are only recorded, never run.
  void evaluate_script(const std::string& source) override { scripts.push_back(source); }

  // Sends `event` the way the desktop would.
  platform::WindowEvent send(platform::WindowEventKind kind) {
    // The event carries the window's current position and size, prevent_close false and no paths.
    // The handler may set prevent_close; the returned copy shows it. With no handler, the event
    // comes back unchanged.
    platform::WindowEvent event{kind, position, size, false, {}};
    if (options.on_event) options.on_event(event);
    return event;
  }
  // Sends a drag event with the pointer at `at` (physical, in the web view).
  void send_drag(platform::WindowEventKind kind, platform::Position at,
                 std::vector<std::filesystem::path> paths = {}) {
    // A drag event carries the pointer in the position slot and an empty size.
    platform::WindowEvent event{kind, at, {}, false, std::move(paths)};
    if (options.on_event) options.on_event(event);
  }

  // Used only to derive the outer size and the inner position from size and position.
  static constexpr std::uint32_t kFrame = 4;
  static constexpr std::uint32_t kTitleBar = 30;

  platform::WindowOptions options;
  std::vector<std::string> calls;
  std::vector<std::string> scripts;
  // A new window starts hidden, unfocused, not minimised and decorated.
  bool visible = false, focused = false, minimized = false, maximized = false;
  bool fullscreen = false, decorated = true;
  // These defaults appear in event payloads: moves report (280, 110) and resizes report 1360 × 860
  // unless a test changes them.
  platform::Size size{1360, 860};
  platform::Position position{280, 110};
  std::optional<platform::Image> overlay;
  int attention_requests = 0;
  platform::WindowTraits window_traits;
  bool devtools_open = false;
  std::vector<platform::EditingCommand> editing_commands;
  std::vector<platform::MenuEntry> menu_bar;
  platform::MenuChosen menu_bar_chosen;
  std::vector<platform::MenuEntry> popup;
  std::optional<platform::Position> popup_at;
  platform::MenuChosen popup_chosen;

 private:
  template <class Change>
  Result<void> record(const char* call, Change change) {
    // The name is logged before the change and after_call runs after it, so the hook sees the new
    // state. Every call succeeds.
    calls.push_back(call);
    change();
    if (after_call) after_call(*this, call);
    return {};
  }

 public:
  // Called after each change, as the desktop reports what a change caused.
  std::function<void(FakeWindow&, std::string_view call)> after_call;
};

// Registers itself in a list the platform owns, so that list always holds the items still alive.
class FakeTrayItem final : public platform::TrayItem {
 public:
  // registry must outlive the item, because the destructor erases the item from it through this
  // reference.
  FakeTrayItem(platform::TrayOptions given, std::vector<FakeTrayItem*>& registry)
      : options(std::move(given)), registry_(registry) {
    registry_.push_back(this);
  }
  // Removed items leave the platform's list.
  ~FakeTrayItem() override { std::erase(registry_, this); }

  // The setters overwrite the stored options and never fail.
  Result<void> set_icon(const platform::Image& icon) override {
    options.icon = icon;
    return {};
  }
  Result<void> set_tooltip(const std::string& tooltip) override {
    options.tooltip = tooltip;
    return {};
  }
  Result<void> set_title(const std::string& title) override {
    options.title = title;
    return {};
  }
  Result<void> set_menu(std::vector<platform::MenuEntry> menu) override {
    options.menu = std::move(menu);
    return {};
  }
  Result<void> set_visible(bool on) override {
    visible = on;
    return {};
  }
  Result<void> set_menu_on_left_click(bool on) override {
    options.menu_on_left_click = on;
    return {};
  }
  platform::TrayOptions options;
  // A new item starts visible.
  bool visible = true;

 private:
  std::vector<FakeTrayItem*>& registry_;
};

class FakePlatform final : public platform::Platform {
 public:
  // Calls started synchronously, then runs queued tasks one at a time, including tasks posted
  // meanwhile. It stops when quit has been called or the queue is empty, and returns the quit
  // code, or 0 if quit was never called.
  int run(std::function<void()> started) override {
    started();
    while (!quit_code && !tasks.empty()) run_one_task();
    return quit_code.value_or(0);
  }
  // Only records the code. run checks it before each task, so tasks still queued are left unrun.
  void quit(int exit_code) override { quit_code = exit_code; }
  // Only queues the task; nothing runs until run or run_one_task takes it.
  void post_to_main(std::function<void()> task) override { tasks.push_back(std::move(task)); }
  // Always true, so code that checks the thread takes the same-thread path.
  bool on_main_thread() const override { return true; }
  void register_scheme(const std::string& scheme, platform::SchemeHandler handler) override {
    // A second registration of the same scheme replaces the first.
    schemes[scheme] = std::move(handler);
  }
  Result<std::shared_ptr<platform::Window>> create_window(
      platform::WindowOptions options) override {
    // While fail_windows is set, every creation fails with this message.
    if (fail_windows) return base::fail("cannot create the window");
    auto window = std::make_shared<FakeWindow>(std::move(options));
    // The hook is copied at creation, so a later change to after_window_call reaches only windows
    // made afterwards.
    window->after_call = after_window_call;
    // The platform keeps its own shared_ptr, so tests can still reach a window after the shell
    // lets it go.
    windows.push_back(window);
    return std::shared_ptr<platform::Window>(window);
  }
  std::vector<platform::Monitor> monitors() const override { return monitor_list; }
  platform::Size icon_size() const override { return {32, 32}; }
  Result<platform::Position> cursor_position() const override { return cursor; }
  platform::Theme theme() const override { return desktop_theme; }
  std::optional<std::filesystem::path> known_folder(platform::KnownFolder folder) const override {
    // A folder not put in folders yields nullopt.
    auto found = folders.find(folder);
    if (found == folders.end()) return std::nullopt;
    return found->second;
  }
  std::string os_name() const override { return "linux"; }
  std::string arch() const override { return "x86_64"; }
  Result<std::unique_ptr<platform::TrayItem>> create_tray_item(
      platform::TrayOptions options) override {
    // The item adds itself to trays here, and removes itself when the returned pointer is
    // destroyed.
    auto item = std::make_unique<FakeTrayItem>(std::move(options), trays);
    return std::unique_ptr<platform::TrayItem>(std::move(item));
  }
  void show_notification(const platform::Notification& notification,
                         platform::NotificationShown shown) override {
    notifications.push_back(notification);
    // shown gets the new count as the notification's number: the first notification is 1, the
    // second 2.
    if (shown) shown(static_cast<std::uint32_t>(notifications.size()));
  }
  void set_notification_handler(std::function<void(std::uint32_t)> handler) override {
    notification_clicked = std::move(handler);
  }
  // The first argument is ignored; only the counts are kept, in order.
  Result<void> set_launcher_count(const std::string&, std::uint32_t count) override {
    launcher_counts.push_back(count);
    return {};
  }
  Result<void> open_uri(const std::string& uri) override {
    opened_uris.push_back(uri);
    return {};
  }
  Result<void> open_path(const std::filesystem::path& path) override {
    opened_paths.push_back(path);
    return {};
  }
  bool is_dangerous_file(const std::filesystem::path& path) const override {
    // Only the exact extensions ".exe" and ".sh" count; the comparison is case-sensitive.
    return path.extension() == ".exe" || path.extension() == ".sh";
  }
  Result<std::unique_ptr<platform::InstanceClaim>> claim_instance(
      const std::string& lock_name, const std::string& endpoint_name,
      std::function<void(std::uint32_t, std::string)> on_message) override {
    // The names and the receiver are recorded in every case, so a test can deliver messages
    // through handover_receiver even when another copy runs.
    claimed_lock = lock_name;
    claimed_endpoint = endpoint_name;
    handover_receiver = std::move(on_message);
    // With another_copy_runs, the result succeeds but holds a null claim rather than failing.
    if (another_copy_runs) return std::unique_ptr<platform::InstanceClaim>();
    return std::make_unique<platform::InstanceClaim>();
  }
  platform::HandoverOutcome send_handover(const std::string& endpoint, std::uint32_t kind,
                                          std::string_view data,
                                          std::chrono::milliseconds) override {
    // Every attempt is recorded, including refused ones, and the time-out is ignored.
    handovers.push_back({endpoint, kind, std::string(data)});
    // Counts down: with endpoint_missing_for = 2, the first two sends get no_endpoint and the
    // third is delivered.
    if (endpoint_missing_for > 0) {
      --endpoint_missing_for;
      return platform::HandoverOutcome::no_endpoint;
    }
    return platform::HandoverOutcome::delivered;
  }
  int start_installer(const std::string& program, const std::string& parameters) override {
    installers.push_back({program, parameters});
    // Answers installer_result whatever the program or parameters; the default is 33.
    return installer_result;
  }

  // Must only be called with a task queued, since it reads the front of the queue.
  void run_one_task() {
    auto task = std::move(tasks.front());
    tasks.pop_front();
    task();
  }

  // Answers the first window with the label, oldest first, or nullptr if none has it.
  std::shared_ptr<FakeWindow> window(std::string_view label) const {
    for (const auto& window : windows)
      if (window->label() == label) return window;
    return nullptr;
  }

  struct Handover {
    std::string endpoint;
    std::uint32_t kind;
    std::string data;
  };
  struct Installer {
    std::string program, parameters;
  };

  std::optional<int> quit_code;
  std::deque<std::function<void()>> tasks;
  // Given to every window made from now on.
  std::function<void(FakeWindow&, std::string_view call)> after_window_call;
  std::map<std::string, platform::SchemeHandler> schemes;
  bool fail_windows = false;
  std::vector<std::shared_ptr<FakeWindow>> windows;
  // One 1920 × 1080 screen at the origin with scale factor 1.0.
  std::vector<platform::Monitor> monitor_list{
      {"screen", {{0, 0}, {1920, 1080}}, {{0, 0}, {1920, 1080}}, 1.0}};
  std::map<platform::KnownFolder, std::filesystem::path> folders;
  platform::Position cursor{640, 480};
  platform::Theme desktop_theme = platform::Theme::light;
  std::vector<FakeTrayItem*> trays;  // the items that exist, oldest first
  std::vector<platform::Notification> notifications;
  std::function<void(std::uint32_t)> notification_clicked;
  std::vector<std::uint32_t> launcher_counts;
  std::vector<std::string> opened_uris;
  std::vector<std::filesystem::path> opened_paths;
  bool another_copy_runs = false;
  int endpoint_missing_for = 0;
  std::string claimed_lock, claimed_endpoint;
  std::function<void(std::uint32_t, std::string)> handover_receiver;
  std::vector<Handover> handovers;
  int installer_result = 33;
  std::vector<Installer> installers;
};

}  // namespace zolva::testing
