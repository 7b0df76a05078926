#pragma once
#include <filesystem>
#include <string_view>

#include "base/result.hpp"

namespace zolva::base {

// Writes `content` to `path` as a whole: the missing folders are created, the text goes
// to a temporary file beside it, which then replaces `path` in one step. A failure leaves
// any earlier file untouched.
Result<void> write_file_replacing(const std::filesystem::path& path, std::string_view content);

}  // namespace zolva::base
