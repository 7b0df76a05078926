#include "shell/badge.hpp"

#include <algorithm>
#include <array>

#include "base/main_thread.hpp"
#include "base/png.hpp"
#include "framework/commands/command_arguments.hpp"
#include "overlay_images.hpp"
#include "shell/tray.hpp"
#include "shell/windows.hpp"

namespace zolva::shell {

namespace {

std::optional<platform::Image> decode_overlay(std::uint32_t count) {
  if (auto png = overlay_png(count)) {
    if (auto decoded = base::decode_png(*png)) return std::move(*decoded);
  }
  return std::nullopt;
}

// Main thread. The overlay for `count`, each image decoded on its first use and kept; one
// that does not decode stays none.
const std::optional<platform::Image>& overlay_image(std::uint32_t count) {
  static std::array<std::optional<std::optional<platform::Image>>, 11> decoded;  // by image
  auto& slot = decoded[std::min<std::uint32_t>(count, 10)];
  if (!slot) slot = decode_overlay(count);
  return *slot;
}

void set_overlay(platform::Window& main, std::uint32_t count) {
  (void)main.set_overlay(overlay_image(count));
}

void ask_for_attention(platform::Window& main) {
  auto focused = main.is_focused();
  if (focused && !*focused) (void)main.request_attention();
}

}  // namespace

base::Result<std::uint32_t> read_badge_count(const nlohmann::json& arguments) {
  return framework::CommandArguments("badge", arguments).u32("count");
}

std::optional<std::span<const unsigned char>> overlay_png(std::uint32_t count) {
  using Png = std::span<const unsigned char> (*)();
  static constexpr Png kDigits[] = {overlays::badge_1, overlays::badge_2, overlays::badge_3,
                                    overlays::badge_4, overlays::badge_5, overlays::badge_6,
                                    overlays::badge_7, overlays::badge_8, overlays::badge_9};
  if (count == 0) return std::nullopt;
  if (count > 9) return overlays::badge_9plus();
  return kDigits[count - 1]();
}

void apply_badge(framework::App& app, std::uint32_t count) {
  base::assert_main_thread();
  const std::uint32_t previous = UNREAD_COUNT.exchange(count);
  if (auto main = app.window(kMainWindow)) {
    set_overlay(*main, count);
    if (count > previous) ask_for_attention(*main);
  }
  (void)app.platform().set_launcher_count(app.config().record.identifier, count);
  if (auto* tray = app.tray_item(kTrayId)) (void)tray->set_tooltip(tray_tooltip(count));
}

std::string tray_tooltip(std::uint32_t count) {
  if (count == 0) return "Zolva";
  if (count == 1) return "Zolva · 1 njoftim i ri";
  return "Zolva · " + std::to_string(count) + " njoftime të reja";
}

}  // namespace zolva::shell
