#pragma once
// Z85 encoding (ZeroMQ RFC 32): 4 bytes -> 5 printable characters.
#include <cstddef>
#include <span>
#include <string>

namespace zolva::base {

// `bytes.size()` must be a multiple of 4.
std::string z85_encode(std::span<const std::byte> bytes);

}  // namespace zolva::base
