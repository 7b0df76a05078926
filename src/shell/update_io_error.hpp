#pragma once
// The text of an operating-system error as the updater reports it.
#include <string>

namespace zolva::shell {

// "<the system's message> (os error <code>)", e.g. "Permission denied (os error 13)".
std::string os_error_text(int code);

}  // namespace zolva::shell
