/*
 * Turns the integer a platform returns after starting an installer into success or an error text,
 * following the ShellExecuteW convention in which any value above 32 means success. A few codes
 * get the Windows system message with the code appended, a few more get a fixed description, and
 * every other code gets a generic text that names it.
 */
#include "shell/update/installer_start.hpp"

#include <string>

namespace zolva::shell {

namespace {

// The Windows system messages of the error codes a failed start reports as such.
const char* system_message(int code) {
  // Returns null for codes without a system message, so the caller falls through to its own list.
  switch (code) {
    case 2:
      return "The system cannot find the file specified.";
    case 3:
      return "The system cannot find the path specified.";
    case 5:
      return "Access is denied.";
    case 8:
      return "Not enough memory resources are available to process this command.";
    case 11:
      return "An attempt was made to load a program with an incorrect format.";
    default:
      return nullptr;
  }
}

}  // namespace

base::Result<void> installer_start_result(int code) {
  // 33 and above succeed; 32 and below, including 0 and negative values, fail.
  if (code > 32) return {};
  // Example: 5 gives "Access is denied. (os error 5)".
  if (const char* message = system_message(code)) {
    return base::fail(std::string(message) + " (os error " + std::to_string(code) + ")");
  }
  switch (code) {
    case 0:
      return base::fail("the system is out of memory or resources");
    case 26:
      return base::fail("a sharing violation occurred");
    case 27:
    case 31:
      return base::fail("no application is associated with the installer");
    case 28:
    case 29:
    case 30:
      return base::fail("the DDE transaction failed");
    case 32:
      return base::fail("the specified DLL was not found");
    // Example: 7 or -1 gives "ShellExecuteW failed with code 7" or "... code -1".
    default:
      return base::fail("ShellExecuteW failed with code " + std::to_string(code));
  }
}

}  // namespace zolva::shell
