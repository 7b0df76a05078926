#pragma once
#include <filesystem>
#include <optional>

#include "platform/platform.hpp"

namespace zolva::platform::gtk {

// XDG folders; any thread.
std::optional<std::filesystem::path> known_folder(KnownFolder folder);

}  // namespace zolva::platform::gtk
