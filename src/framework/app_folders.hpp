#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/platform.hpp"

namespace zolva::framework {

// The program's roaming data: the window-state file and the notice marker live here.
std::optional<std::filesystem::path> app_data_folder(const platform::Platform& platform,
                                                     std::string_view identifier);

// Browser data of every web view; not created here.
std::optional<std::filesystem::path> webview_profile_folder(const platform::Platform& platform,
                                                            std::string_view identifier);

}  // namespace zolva::framework
