#pragma once
// The names the update feed uses for this system and this program's processor.
#include <string>

namespace zolva::platform::gtk {

// "linux".
std::string os_name();

// The processor this program was built for: "x86_64", "aarch64", "i686", "armv7", ...
std::string arch_name();

}  // namespace zolva::platform::gtk
