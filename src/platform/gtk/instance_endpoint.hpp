#pragma once
// The running copy's side of the single-instance hand-over: an exclusive lock marks the
// first copy, and a Unix socket takes the hand-overs of later starts.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform.hpp"

namespace zolva::platform::gtk {

using HandoverReceiver = std::function<void(std::uint32_t kind, std::string data)>;

// Main thread; the main loop calls `on_message` there for every complete hand-over,
// which is then answered TRUE. Takes the lock `lock_name` and listens on
// `endpoint_name`, both in the user's runtime folder. None when the lock is held already,
// by another copy or by another claim of this process. The lock is the kernel's, so it
// goes with the process however the process ends.
Result<std::unique_ptr<InstanceClaim>> claim_instance_endpoint(const std::string& lock_name,
                                                               const std::string& endpoint_name,
                                                               HandoverReceiver on_message);

}  // namespace zolva::platform::gtk
