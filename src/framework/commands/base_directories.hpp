#pragma once
// The known folders that pages ask for by number (the page script's BaseDirectory), on a
// desktop that follows the XDG folders. The program's own folders are the XDG ones joined
// with its identifier.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "base/result.hpp"
#include "platform/platform.hpp"

namespace zolva::framework {

inline constexpr std::uint32_t kFirstBaseDirectory = 1;  // Audio
inline constexpr std::uint32_t kLastBaseDirectory = 23;  // Template

// The name the page script gives `directory` ("AppData"); "" outside the numbering.
std::string_view base_directory_name(std::uint32_t directory);

// Any thread. Fails outside the numbering and when the desktop names no such folder.
base::Result<std::filesystem::path> base_directory(std::uint32_t directory,
                                                   const platform::Platform& platform,
                                                   std::string_view identifier);

}  // namespace zolva::framework
