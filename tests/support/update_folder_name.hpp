#pragma once
// The name the updater gives its folder in the temporary folder.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace zolva::test {

// "<prefix>-updater-" followed by exactly 6 letters and digits.
inline bool is_update_folder_name(std::string_view name, std::string_view prefix) {
  const std::string start = std::string(prefix) + "-updater-";
  if (!name.starts_with(start) || name.size() != start.size() + 6) return false;
  return std::ranges::all_of(name.substr(start.size()), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
  });
}

}  // namespace zolva::test
