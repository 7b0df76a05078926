#pragma once
// Standard Base64 ("+", "/", "=" padding), as minisign keys and signatures are written.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zolva::base {

std::string base64_encode(std::span<const std::uint8_t> bytes);

// Strict decoding: only the canonical encoding of some byte string is accepted.
// The checks run in this order and the first that fails decides the error:
//   1. every character before the trailing run of "=" must be in the alphabet
//      ("Invalid symbol {byte}, offset {index}."; an "=" in the middle lands here);
//   2. the number n of symbols without padding must not leave n % 4 == 1
//      ("Invalid input length: {n}");
//   3. the padding must be exactly what n needs: none, "==" or "="
//      ("Invalid padding");
//   4. the bits of the last symbol that fall beyond the last byte must be zero
//      ("Invalid last symbol {byte}, offset {index}.").
Result<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace zolva::base
