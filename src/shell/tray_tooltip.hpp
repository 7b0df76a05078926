#pragma once
#include <cstdint>
#include <string>

namespace zolva::shell {

// The tray tooltip for an unread count.
std::string tray_tooltip(std::uint32_t count);

}  // namespace zolva::shell
