#pragma once
// The installer's parameters arrive as one command-line text, joined by blanks the way
// a Windows program receives them; a program here needs them one by one.
#include <string>
#include <string_view>
#include <vector>

namespace zolva::platform::gtk {

// Splits at blanks and tabs by the Windows C runtime's rules, the rules the updater's
// quoting is written for: double quotes group words and are removed, a backslash
// escapes a double quote, and backslashes elsewhere stand as they are. Plain words
// joined by single blanks come back unchanged.
std::vector<std::string> split_command_line(std::string_view text);

}  // namespace zolva::platform::gtk
