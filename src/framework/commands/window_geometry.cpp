/*
 * Turns platform geometry into the JSON shapes pages receive and decides which monitor holds a
 * point or shows a window. Rectangles are half-open, and edge sums and area products run in 64
 * bits, so values near the 32-bit limit cannot overflow. read_position checks a page's {type, x,
 * y} object and scales logical values by the window's factor. It then rounds the result through
 * rounded_position, which also guards the 32-bit range.
 */
#include "framework/commands/window_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zolva::framework {

namespace {

// Edges are half-open: a monitor at x 0 with width 1920 holds x 1919 but not 1920, so a point on a
// shared edge belongs to the next monitor.
bool holds(const platform::Rect& rect, platform::Position point) {
  const std::int64_t right = std::int64_t{rect.position.x} + rect.size.width;
  const std::int64_t bottom = std::int64_t{rect.position.y} + rect.size.height;
  return point.x >= rect.position.x && point.y >= rect.position.y && point.x < right &&
         point.y < bottom;
}

// Gives the length two ranges share, or 0 when they don't meet; [0,100) and [50,200) give
// min(100,250) - max(0,50) = 50.
std::int64_t overlap(std::int64_t start_a, std::int64_t length_a, std::int64_t start_b,
                     std::int64_t length_b) {
  return std::max<std::int64_t>(
      0, std::min(start_a + length_a, start_b + length_b) - std::max(start_a, start_b));
}

std::int64_t shared_area(const platform::Rect& a, const platform::Rect& b) {
  return overlap(a.position.x, a.size.width, b.position.x, b.size.width) *
         overlap(a.position.y, a.size.height, b.position.y, b.size.height);
}

// NaN and infinities fail isfinite. The bounds are tested after rounding, on the same value that
// will be cast.
bool fits_i32(double value) {
  return std::isfinite(value) && value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

nlohmann::ordered_json size_json(platform::Size size) {
  return {{"width", size.width}, {"height", size.height}};
}

nlohmann::ordered_json position_json(platform::Position position) {
  return {{"x", position.x}, {"y", position.y}};
}

nlohmann::ordered_json monitor_json(const platform::Monitor& monitor) {
  return {{"name", monitor.name},
          {"scaleFactor", monitor.scale_factor},
          {"position", position_json(monitor.rect.position)},
          {"size", size_json(monitor.rect.size)},
          {"workArea",
           {{"position", position_json(monitor.work_area.position)},
            {"size", size_json(monitor.work_area.size)}}}};
}

nlohmann::ordered_json monitor_json(const std::optional<platform::Monitor>& monitor) {
  return monitor ? monitor_json(*monitor) : nlohmann::ordered_json();
}

// When monitors overlap, the first one in list order wins.
std::optional<platform::Monitor> monitor_at(std::span<const platform::Monitor> monitors,
                                            platform::Position point) {
  for (const auto& monitor : monitors) {
    if (holds(monitor.rect, point)) return monitor;
  }
  return std::nullopt;
}

std::optional<platform::Monitor> monitor_showing(std::span<const platform::Monitor> monitors,
                                                 platform::Rect window) {
  // The count starts at 0 and needs a strictly larger area. So a window that overlaps nothing
  // yields none, and of two monitors with equal overlap the earlier one is kept.
  std::optional<platform::Monitor> best;
  std::int64_t best_area = 0;
  for (const auto& monitor : monitors) {
    const auto area = shared_area(monitor.rect, window);
    if (area > best_area) {
      best = monitor;
      best_area = area;
    }
  }
  return best;
}

std::optional<platform::Position> rounded_position(double x, double y) {
  x = std::round(x);
  y = std::round(y);
  if (!fits_i32(x) || !fits_i32(y)) return std::nullopt;
  return platform::Position{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

base::Result<platform::Position> read_position(const CommandArguments& arguments,
                                               std::string_view key, double scale_factor) {
  auto given = ZOLVA_TRY(arguments.value(key));
  const auto& position = *given;
  // A value that is not an object has no "type", so it falls into the mismatch branch along with
  // missing or non-numeric coordinates.
  const auto type = position.is_object() ? position.find("type") : position.end();
  if (type == position.end() || !type->is_string() || !position.contains("x") ||
      !position.contains("y") || !position["x"].is_number() || !position["y"].is_number()) {
    return std::unexpected(
        arguments.mismatch(key, position, "a position {type: \"Logical\" | \"Physical\", x, y}"));
  }
  // Physical coordinates pass through unscaled. Logical {x: 10.4, y: 20} at factor 1.5 becomes
  // 15.6 and 30, which round to (16, 30).
  double scale = 1.0;
  if (*type == "Logical") {
    scale = scale_factor;
  } else if (*type != "Physical") {
    return std::unexpected(arguments.invalid(
        key, "unknown variant " + type->dump() + ", expected `Logical` or `Physical`"));
  }
  auto rounded =
      rounded_position(position["x"].get<double>() * scale, position["y"].get<double>() * scale);
  // Only a scaled value that is non-finite or outside the 32-bit range ends up here.
  if (!rounded) return std::unexpected(arguments.invalid(key, "the position is off every screen"));
  return *rounded;
}

}  // namespace zolva::framework
