#pragma once
// Sizes, positions and monitors as pages receive them (physical pixels), and which monitor
// a point or a window is on.
#include <optional>
#include <span>

#include <nlohmann/json.hpp>

#include "framework/commands/command_arguments.hpp"
#include "platform/window.hpp"

namespace zolva::framework {

nlohmann::ordered_json size_json(platform::Size size);
nlohmann::ordered_json position_json(platform::Position position);
// {name, scaleFactor, position, size, workArea: {position, size}}
nlohmann::ordered_json monitor_json(const platform::Monitor& monitor);
nlohmann::ordered_json monitor_json(
    const std::optional<platform::Monitor>& monitor);  // null for none

// The monitor whose area holds `point`.
std::optional<platform::Monitor> monitor_at(std::span<const platform::Monitor> monitors,
                                            platform::Position point);
// The monitor that shows the most of `window`; none when it is on no monitor.
std::optional<platform::Monitor> monitor_showing(std::span<const platform::Monitor> monitors,
                                                 platform::Rect window);

// A point given in fractional pixels, rounded; none when it lies beyond any screen.
std::optional<platform::Position> rounded_position(double x, double y);

// A position a page gives as {type: "Logical" | "Physical", x, y}, in physical pixels for a
// window of `scale_factor`.
base::Result<platform::Position> read_position(const CommandArguments& arguments,
                                               std::string_view key, double scale_factor);

}  // namespace zolva::framework
