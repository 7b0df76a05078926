#pragma once
// Pages' Web notifications as desktop notifications, and clicks on them back to the page's
// listeners.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/command_arguments.hpp"
#include "framework/page_channel.hpp"
#include "framework/plugin.hpp"

namespace zolva::framework {

class NotificationPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "notification"; }
  base::Result<void> setup(App& app) override;
  // Listeners live as long as the document that registered them.
  void window_event(App& app, platform::Window& window, platform::WindowEvent& event) override;
  CommandOutcome handle_command(App& app, std::string_view command, const Invoke& invoke) override;

 private:
  struct Listener {
    std::string event;
    std::unique_ptr<PageChannel> channel;
  };

  using Answer = base::Result<nlohmann::ordered_json>;
  Answer notify(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer request_permission(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer is_permission_granted(App& app, const Invoke& invoke, const CommandArguments& arguments);
  // The commands that only need an answer.
  Answer accept(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer add_listener(App& app, const Invoke& invoke, const CommandArguments& arguments);
  Answer remove_listener(App& app, const Invoke& invoke, const CommandArguments& arguments);
  void clicked(std::uint32_t id);

  std::mutex mutex_;
  // What each notification a page showed carried, by the desktop's id for it.
  std::map<std::uint32_t, nlohmann::json> shown_;
  std::vector<Listener> listeners_;
};

}  // namespace zolva::framework
