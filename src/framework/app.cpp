/*
 * App ties the configuration bundle, the platform, the windows and the plug-ins together. The
 * constructor puts the framework's command groups ahead of the given plug-ins, then registers the
 * own-origin scheme and, through the router, the IPC scheme. Windows are created on the main
 * thread and recorded with their first origin under windows_mutex_, which the scheme handler and
 * lookups from any thread also take. Window events go to each plug-in and then to the program's
 * handler; a committed page load or a destroyed window makes the router forget that window's
 * ledger and channels.
 */
#include "framework/app.hpp"

#include <condition_variable>
#include <future>
#include <iostream>

#include "base/main_thread.hpp"
#include "bridge/page_scripts.hpp"
#include "config/own_origin.hpp"
#include "framework/app_folders.hpp"
#include "framework/commands/command_groups.hpp"

namespace zolva::framework {

namespace {

// "scheme://authority" of an address. Only the own origin's answers use it, to name the
// page that may read them; custom schemes keep their host here, as the web view does.
std::string first_origin(std::string_view url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return "null";
  const auto authority_end = url.find_first_of("/?#", scheme_end + 3);
  return std::string(url.substr(0, authority_end));
}

// The framework's command groups first, then the program's plug-ins in their own order.
std::vector<std::unique_ptr<Plugin>> with_command_groups(
    std::vector<std::unique_ptr<Plugin>> plugins) {
  // Because the framework's groups come first, App::plugin finds a framework group before a
  // program plug-in with the same name.
  auto all = make_command_groups();
  for (auto& plugin : plugins) all.push_back(std::move(plugin));
  return all;
}

platform::SchemeResponse to_platform(config::OwnOriginResponse answer) {
  platform::SchemeResponse response{answer.status, {}, std::move(answer.body)};
  for (auto& [name, value] : answer.headers) response.headers.push_back({name, value});
  return response;
}

}  // namespace

App::App(std::shared_ptr<const config::ConfigBundle> bundle,
         std::unique_ptr<platform::Platform> platform, std::string invoke_key,
         std::vector<std::unique_ptr<Plugin>> plugins, CommandHandler commands, SetupHandler setup,
         WindowEventHandler window_event)
    : bundle_(std::move(bundle)),
      platform_(std::move(platform)),
      invoke_key_(std::move(invoke_key)),
      plugins_(with_command_groups(std::move(plugins))),
      setup_(std::move(setup)),
      window_event_(std::move(window_event)),
      router_(*this, std::move(commands)) {
  // Runs in the body, after every member is initialised; the scheme handler reads bundle_, and the
  // router's registration uses platform_.
  register_own_origin();
  router_.register_ipc();
}

void App::register_own_origin() {
  platform_->register_scheme(
      std::string(config::OWN_SCHEME),
      [this](platform::SchemeRequest request, platform::SchemeResponder respond) {
        // The lookup takes windows_mutex_; an unknown window label leaves the origin empty.
        std::string origin;
        {
          std::lock_guard lock(windows_mutex_);
          auto found = first_origins_.find(request.window_label);
          if (found != first_origins_.end()) origin = found->second;
        }
        respond(to_platform(config::answer_own_origin(bundle_->assets, request.uri, origin)));
      });
}

base::Result<void> App::set_up_plugins() {
  base::assert_main_thread();
  for (auto& plugin : plugins_) {
    // ZOLVA_TRY returns the first error, and the plug-ins after the failing one are not set up.
    ZOLVA_TRY(plugin->setup(*this));
  }
  return {};
}

int App::run() {
  base::assert_main_thread();
  // The set-up step runs from inside the loop. An absent handler does nothing, and a failing one
  // asks the loop to quit with kStartFailedExitCode.
  const int exit_code = platform_->run([this] {
    if (!setup_) return;
    if (auto ready = setup_(*this); !ready) {
      std::cerr << "Zolva: the set-up step failed: " << ready.error().text << '\n';
      platform_->quit(kStartFailedExitCode);
    }
  });
  // Runs only after the loop has returned, before the members that the tasks use are destroyed.
  tasks_.stop();
  return exit_code;
}

bool App::pre_exit_cleanup(std::stop_token stop) {
  // Clears every tray item and hides each window, ignoring the result of hide.
  auto cleanup = [this] {
    tray_items_.clear();
    for (auto& window : windows()) (void)window->hide();
  };
  // On the main thread the step runs directly; posting it and then waiting would block the loop
  // that has to run it.
  if (platform_->on_main_thread()) {
    cleanup();
    return true;
  }
  // Shared with the main thread's step, which may run after this call has given up.
  struct Progress {
    std::mutex mutex;
    std::condition_variable_any changed;
    bool done = false;
  };
  // Held by shared_ptr so that the posted step can still write to it after this call has returned.
  auto progress = std::make_shared<Progress>();
  platform_->post_to_main([progress, cleanup] {
    cleanup();
    std::lock_guard lock(progress->mutex);
    progress->done = true;
    progress->changed.notify_all();
  });
  std::unique_lock lock(progress->mutex);
  // The wait returns the predicate: true once the step has signalled done, false if `stop` is
  // requested before that.
  return progress->changed.wait(lock, stop, [&] { return progress->done; });
}

void App::exit(int exit_code) {
  base::assert_main_thread();
  // The plug-ins' exit steps run in registration order, before the loop is asked to stop.
  for (auto& plugin : plugins_) plugin->exit(*this);
  platform_->quit(exit_code);
}

Plugin* App::plugin(std::string_view name) const {
  for (const auto& plugin : plugins_) {
    if (plugin->name() == name) return plugin.get();
  }
  return nullptr;
}

base::Result<void> App::add_tray_item(std::string id, std::unique_ptr<platform::TrayItem> item) {
  base::assert_main_thread();
  // A duplicate id is refused, and the existing item is kept.
  if (tray_items_.contains(id)) return base::fail("a tray item with the id `" + id + "` exists");
  tray_items_.emplace(std::move(id), std::move(item));
  return {};
}

platform::TrayItem* App::tray_item(std::string_view id) const {
  base::assert_main_thread();
  auto found = tray_items_.find(id);
  return found == tray_items_.end() ? nullptr : found->second.get();
}

void App::remove_tray_item(std::string_view id) {
  base::assert_main_thread();
  // An unknown id is ignored.
  if (auto found = tray_items_.find(id); found != tray_items_.end()) tray_items_.erase(found);
}

std::shared_ptr<platform::Window> App::window(std::string_view label) const {
  std::lock_guard lock(windows_mutex_);
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second;
}

// Returns a copy, so callers iterate without holding the lock.
std::vector<std::shared_ptr<platform::Window>> App::windows() const {
  std::lock_guard lock(windows_mutex_);
  std::vector<std::shared_ptr<platform::Window>> all;
  for (const auto& [label, window] : windows_) all.push_back(window);
  return all;
}

base::Result<std::shared_ptr<platform::Window>> App::create_window(
    platform::WindowOptions options) {
  // From another thread the work is posted to the main thread and this call blocks on the future.
  // Capturing `created` by reference relies on that wait, since result.get() returns only after
  // the posted step has set it.
  if (platform_->on_main_thread()) return create_window_here(std::move(options));
  std::promise<base::Result<std::shared_ptr<platform::Window>>> created;
  auto result = created.get_future();
  platform_->post_to_main([this, &created, options = std::move(options)]() mutable {
    created.set_value(create_window_here(std::move(options)));
  });
  return result.get();
}

base::Result<std::shared_ptr<platform::Window>> App::create_window_here(
    platform::WindowOptions options) {
  // The label is copied before `options` is moved away.
  const std::string label = options.label;
  {
    std::lock_guard lock(windows_mutex_);
    // Recording the first origin under the lock claims the label, so a duplicate label fails
    // before anything is created. The entry is removed again if the platform fails to create the
    // window.
    if (windows_.contains(label)) return base::fail("a window labelled `" + label + "` exists");
    first_origins_[label] = first_origin(options.url);
  }
  options.icon = bundle_->program_icon;
  // Errors from creating the folder are ignored and the path is passed on anyway. With no known
  // folder, no profile folder is set.
  if (auto profile = webview_profile_folder(*platform_, bundle_->record.identifier)) {
    std::error_code ignored;
    std::filesystem::create_directories(*profile, ignored);
    options.profile_folder = *profile;
  }
  // The callbacks capture the label, not the window, and look the window up when each event
  // arrives.
  options.on_event = [this, label](platform::WindowEvent& event) { dispatch(label, event); };
  options.handlers.script_message = [this, label](platform::ScriptMessage message) {
    router_.receive_message(label, std::move(message));
  };
  for (auto& script : bridge::injection_list({invoke_key_, label, label, bundle_->page_scripts})) {
    options.user_scripts.push_back({std::move(script.source), script.top_frame_only});
  }

  auto window = platform_->create_window(std::move(options));
  {
    std::lock_guard lock(windows_mutex_);
    if (!window) {
      first_origins_.erase(label);
      return window;
    }
    // The window is recorded only on success, and plug-ins are told after the lock is released.
    windows_[label] = *window;
  }
  for (auto& plugin : plugins_) plugin->window_created(*this, *window);
  return window;
}

void App::dispatch(const std::string& label, platform::WindowEvent& event) {
  // Events for a label that is no longer recorded are dropped.
  auto window = this->window(label);
  if (!window) return;
  for (auto& plugin : plugins_) plugin->window_event(*this, *window, event);
  if (window_event_) window_event_(*this, *window, event);
  // A committed page load means a new document, so the old document's ledger and channels are
  // dropped.
  if (event.kind == platform::WindowEventKind::page_load_committed) {
    router_.forget_document(label);
  }
  // On destruction the plug-ins and the handler still see the event first; only then are the
  // window and its first origin removed.
  if (event.kind == platform::WindowEventKind::destroyed) {
    {
      std::lock_guard lock(windows_mutex_);
      windows_.erase(label);
      first_origins_.erase(label);
    }
    router_.forget_document(label);
  }
}

void App::route(bridge::IpcCall call, std::string window_label, Invoke::Answer answer) {
  router_.route(std::move(call), std::move(window_label), std::move(answer));
}

void App::deliver_to_channel(std::string window_label, std::uint32_t channel_id,
                             std::uint64_t index, bridge::ChannelMessage message) {
  router_.deliver_to_channel(std::move(window_label), channel_id, index, std::move(message));
}

}  // namespace zolva::framework
