/*
 * Keeps one running copy per identifier: setup claims an instance lock named after the configured
 * identifier, together with an endpoint on which later starts deliver their command line. When the
 * claim shows another holder, hand_over sends this process's working directory and arguments to
 * that endpoint, and end_process_ then ends the start. In the first copy, each delivery is decoded
 * and passed to second_start_ with the app. A successful claim is kept in claim_ for as long as
 * the plug-in lives.
 */
#include "shell/plugins/single_instance_plugin.hpp"

#include <filesystem>
#include <thread>

#include "shell/handover_message.hpp"
#include "shell/windows.hpp"

namespace zolva::shell {

namespace {

// Up to 40 tries 25 ms apart, so about one second of pauses, waiting for the first copy to open
// its endpoint after taking the lock.
constexpr int kSearches = 40;
constexpr auto kSearchPause = std::chrono::milliseconds(25);
constexpr auto kSendTimeout = std::chrono::milliseconds(10'000);

// An unreadable working directory is sent as an empty string rather than stopping the hand-over.
std::string working_dir_or_empty() {
  std::error_code error;
  auto dir = std::filesystem::current_path(error);
  return error ? std::string() : dir.string();
}

}  // namespace

SingleInstancePlugin::SingleInstancePlugin(SecondStart second_start,
                                           std::vector<std::string> command_line,
                                           EndProcess end_process)
    : second_start_(std::move(second_start)),
      command_line_(std::move(command_line)),
      end_process_(std::move(end_process)) {}

base::Result<void> SingleInstancePlugin::setup(framework::App& app) {
  const std::string& identifier = app.config().record.identifier;
  const std::string endpoint = identifier + "-siw";
  auto claim = app.platform().claim_instance(
      identifier + "-sim", endpoint, [this, &app](std::uint32_t kind, std::string data) {
        // A delivery that does not decode is ignored.
        if (auto handover = decode_handover(kind, data)) {
          second_start_(app, std::move(handover->args), std::move(handover->working_dir));
        }
      });
  // Without a working lock the program cannot tell; it runs rather than refuse to start.
  if (!claim || *claim) {
    // A failed claim leaves claim_ empty and the program runs as the first copy.
    if (claim) claim_ = std::move(*claim);
    return {};
  }
  // Reached only when the claim succeeded but returned no claim object, which this code reads as
  // another copy holding the lock.
  hand_over(app, endpoint);
  end_process_(0);
  return {};
}

void SingleInstancePlugin::hand_over(framework::App& app, const std::string& endpoint) const {
  const std::string data = encode_handover(working_dir_or_empty(), command_line_);
  for (int search = 0; search < kSearches; ++search) {
    const auto outcome = app.platform().send_handover(endpoint, kHandoverKind, data, kSendTimeout);
    // Only a missing endpoint is retried; any other outcome ends the search, and setup calls
    // end_process_ afterwards either way.
    if (outcome != platform::HandoverOutcome::no_endpoint) return;
    std::this_thread::sleep_for(kSearchPause);
  }
}

void handle_second_instance(framework::App& app, std::vector<std::string>, std::string) {
  show_main_window(app);
}

}  // namespace zolva::shell
