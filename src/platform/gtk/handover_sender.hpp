#pragma once
// A later start's side of the single-instance hand-over.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace zolva::platform::gtk {

// Any thread; blocks for up to `timeout`. Connects to the running copy's endpoint
// `endpoint_name` in the user's runtime folder, sends one hand-over and waits for the
// answer. No endpoint when nothing listens there (yet); the caller retries.
HandoverOutcome send_handover_to(const std::string& endpoint_name, std::uint32_t kind,
                                 std::string_view data, std::chrono::milliseconds timeout);

}  // namespace zolva::platform::gtk
