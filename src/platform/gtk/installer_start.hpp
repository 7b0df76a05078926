#pragma once
// Starting a downloaded installer, answered with the result codes of the Windows shell's
// start call, which the updater turns into its texts.
#include <string>

namespace zolva::platform::gtk {

// Any thread. Starts `program` (a path; the search path is not used) with `parameters`
// split as a Windows program would split them, in a session of its own so that it
// outlives this process. Answers 33 when it runs; otherwise 2 (no such file), 3 (no such
// folder, or a name too long or looping), 5 (no permission, no exec bit, a folder),
// 8 (out of memory), 11 (not a program format: a text file without "#!"),
// 26 (the file is being written), 32 (its loader or "#!" interpreter is missing), or
// 0 for running out of processes, files or other resources.
int start_installer_program(const std::string& program, const std::string& parameters);

}  // namespace zolva::platform::gtk
