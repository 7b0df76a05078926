#pragma once
// Reading a page command's JSON arguments, with rejection texts that name the key, the
// command and what was wrong.
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

namespace zolva::shell {

// `arguments[key]` as an unsigned 32-bit integer written without fraction or exponent.
base::Result<std::uint32_t> read_u32_argument(const nlohmann::json& arguments,
                                              std::string_view command, std::string_view key);

}  // namespace zolva::shell
