#pragma once
// What the result of starting an installer means. The platform answers in the Windows
// shell's convention (ShellExecuteW), on every platform, so that the texts stay the same.
#include "base/result.hpp"

namespace zolva::shell {

// Above 32: the installer runs. Otherwise the reason: 0 "the system is out of memory or
// resources"; 2, 3, 5, 8, 11 the system's message for that error code and " (os error
// N)"; 26 "a sharing violation occurred"; 27 and 31 "no application is associated with
// the installer"; 28 to 30 "the DDE transaction failed"; 32 "the specified DLL was not
// found"; anything else "ShellExecuteW failed with code N".
base::Result<void> installer_start_result(int code);

}  // namespace zolva::shell
