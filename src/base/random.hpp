#pragma once
// Cryptographically secure bytes from the operating system.
#include <array>
#include <cstddef>
#include <span>

namespace zolva::base {

// Fills `out` from the system's generator; blocks only until the pool is seeded.
void fill_random(std::span<std::byte> out);

template <std::size_t N>
std::array<std::byte, N> random_bytes() {
  std::array<std::byte, N> bytes{};
  fill_random(bytes);
  return bytes;
}

}  // namespace zolva::base
