#pragma once
// The unread count the service's page reports: an overlay on the main window's icon,
// the window's attention request when it grows, and the tray tooltip.
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "framework/app.hpp"

namespace zolva::shell {

// The last count `badge` accepted.
inline std::atomic<std::uint32_t> UNREAD_COUNT{0};

// Reads `count` from the command's argument object, or the rejection text.
base::Result<std::uint32_t> read_badge_count(const nlohmann::json& arguments);

// The PNG of the overlay for `count`: none for 0, the digit for 1 to 9, nine-plus above.
std::optional<std::span<const unsigned char>> overlay_png(std::uint32_t count);

// Main thread. Applies an accepted count; never fails.
void apply_badge(framework::App& app, std::uint32_t count);

// The tray tooltip for an unread count.
std::string tray_tooltip(std::uint32_t count);

}  // namespace zolva::shell
