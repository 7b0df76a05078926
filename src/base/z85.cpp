/*
 * Encodes bytes four at a time as Z85: each group, read big-endian as a 32-bit number, becomes
 * five base-85 digits taken from the alphabet, most significant first.
 */
#include "base/z85.hpp"

#include <cassert>
#include <cstdint>

namespace zolva::base {

namespace {
constexpr char kAlphabet[] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
}

std::string z85_encode(std::span<const std::byte> bytes) {
  assert(bytes.size() % 4 == 0);
  std::string out;
  // The output is exactly five characters for every four bytes.
  out.reserve(bytes.size() / 4 * 5);
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    std::uint32_t value = 0;
    for (std::size_t j = 0; j < 4; ++j)
      value = value << 8 | std::to_integer<std::uint32_t>(bytes[i + j]);
    char digits[5];
    for (int d = 4; d >= 0; --d) {
      digits[d] = kAlphabet[value % 85];
      value /= 85;
    }
    out.append(digits, 5);
  }
  return out;
}

}  // namespace zolva::base
