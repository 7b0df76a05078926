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

#include "framework/commands/command_arguments.hpp"
#include "framework/page_channel.hpp"
#include "framework/plugin.hpp"

namespace zolva::shell {

class NotificationPlugin final : public framework::Plugin {
 public:
  std::string_view name() const override { return "notification"; }
  base::Result<void> setup(framework::App& app) override;
  // Listeners live as long as the document that registered them.
  void window_event(framework::App& app, platform::Window& window,
                    platform::WindowEvent& event) override;
  framework::CommandOutcome handle_command(framework::App& app, std::string_view command,
                                           const framework::Invoke& invoke) override;

 private:
  struct Listener {
    std::string event;
    std::unique_ptr<framework::PageChannel> channel;
  };

  using Answer = base::Result<nlohmann::ordered_json>;
  Answer notify(framework::App& app, const framework::Invoke& invoke,
                const framework::CommandArguments& arguments);
  Answer request_permission(framework::App& app, const framework::Invoke& invoke,
                            const framework::CommandArguments& arguments);
  Answer is_permission_granted(framework::App& app, const framework::Invoke& invoke,
                               const framework::CommandArguments& arguments);
  // The commands that only need an answer.
  Answer accept(framework::App& app, const framework::Invoke& invoke,
                const framework::CommandArguments& arguments);
  Answer add_listener(framework::App& app, const framework::Invoke& invoke,
                      const framework::CommandArguments& arguments);
  Answer remove_listener(framework::App& app, const framework::Invoke& invoke,
                         const framework::CommandArguments& arguments);
  void clicked(std::uint32_t id);

  std::mutex mutex_;
  // What each notification a page showed carried, by the desktop's id for it.
  std::map<std::uint32_t, nlohmann::json> shown_;
  std::vector<Listener> listeners_;
};

}  // namespace zolva::shell
