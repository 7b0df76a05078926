#include "platform/gtk/system_names.hpp"

#include <sys/utsname.h>

namespace zolva::platform::gtk {

std::string os_name() {
  return "linux";
}

// The build's processor, not the kernel's: a 32-bit build on a 64-bit kernel must be
// offered 32-bit updates.
std::string arch_name() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "i686";
#elif defined(__arm__)
  return "armv7";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#else
  utsname system{};
  return ::uname(&system) == 0 ? system.machine : "";
#endif
}

}  // namespace zolva::platform::gtk
