// Z85 encoding of the invoke key: every group of four bytes becomes five characters of the
// alphabet that read back as the same bytes. Input: the bytes (a trailing partial group is
// left out).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/z85.hpp"
#include "fuzz_input.hpp"

namespace {

constexpr std::string_view kAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

// The decoder of ZeroMQ's Z85 description, written here only to check the encoder.
std::optional<std::vector<std::byte>> z85_decode(std::string_view text) {
  if (text.size() % 5 != 0) return std::nullopt;
  std::vector<std::byte> bytes;
  for (std::size_t i = 0; i < text.size(); i += 5) {
    std::uint64_t value = 0;
    for (std::size_t j = 0; j < 5; ++j) {
      const auto digit = kAlphabet.find(text[i + j]);
      if (digit == std::string_view::npos) return std::nullopt;
      value = value * 85 + digit;
    }
    if (value > 0xFFFFFFFF) return std::nullopt;
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(std::byte(value >> shift & 0xFF));
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span bytes(reinterpret_cast<const std::byte*>(data), size - size % 4);
  const auto text = zolva::base::z85_encode(bytes);
  const auto decoded = z85_decode(text);
  zolva::fuzz::check(decoded && std::ranges::equal(*decoded, bytes),
                     "Z85 text reads back as the bytes it encodes");
  return 0;
}
