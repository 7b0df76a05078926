#include "shell/update_io_error.hpp"

#include <cstring>

namespace zolva::shell {

std::string os_error_text(int code) {
  // strerror_r's GNU form: it answers a pointer, not always into the buffer.
  char buffer[256];
  const char* message = strerror_r(code, buffer, sizeof buffer);
  return std::string(message) + " (os error " + std::to_string(code) + ")";
}

}  // namespace zolva::shell
