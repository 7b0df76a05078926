#pragma once
// Whether opening a file would run code.
#include <filesystem>

namespace zolva::platform::gtk {

// Any thread. True for programs, scripts, desktop entries, shared libraries and
// installer packages, judged by the file's name and its first bytes as the desktop
// judges them when it opens the file.
bool is_runnable_file(const std::filesystem::path& path);

}  // namespace zolva::platform::gtk
