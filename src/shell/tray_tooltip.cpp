/*
 * Picks the tooltip text from the unread count: the plain name for 0, a singular phrase for 1, and
 * the number written out for any larger count, such as 5.
 */
#include "shell/tray_tooltip.hpp"

namespace zolva::shell {

std::string tray_tooltip(std::uint32_t count) {
  if (count == 0) return "Zolva";
  if (count == 1) return "Zolva · 1 njoftim i ri";
  return "Zolva · " + std::to_string(count) + " njoftime të reja";
}

}  // namespace zolva::shell
