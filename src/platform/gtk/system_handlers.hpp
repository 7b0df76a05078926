#pragma once
// Opening addresses and files with the programs the user chose for them.
#include <filesystem>
#include <string>

#include "platform/platform.hpp"

namespace zolva::platform::gtk {

// Main thread. Hands `uri` unchanged, fragment included, to its scheme's default program.
Result<void> open_with_default_handler(const std::string& uri);

// Main thread. Opens the file with the default program for its type.
Result<void> open_file_with_default_handler(const std::filesystem::path& path);

}  // namespace zolva::platform::gtk
