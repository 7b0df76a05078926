/*
 * Encodes bytes as standard padded Base64 and decodes it strictly, accepting only the canonical
 * encoding. A 256-entry table, built at compile time, maps each byte to its 6-bit value or to
 * kNotSymbol. Decoding first validates every symbol, then checks the length and the padding, then
 * accumulates the bits into bytes, and finally rejects nonzero left-over bits.
 */
#include "base/base64.hpp"

#include <algorithm>
#include <array>

namespace zolva::base {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Marks bytes outside the alphabet; no real symbol reaches it, since symbol values run from 0 to
// 63.
constexpr std::uint8_t kNotSymbol = 0xFF;

constexpr std::array<std::uint8_t, 256> make_values() {
  std::array<std::uint8_t, 256> values{};
  values.fill(kNotSymbol);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return values;
}

constexpr std::array<std::uint8_t, 256> kValues = make_values();

std::uint8_t value_of(char symbol) {
  return kValues[static_cast<unsigned char>(symbol)];
}

// "{what}{byte value}, offset {offset}." for the symbol at `offset`.
std::string symbol_error(std::string_view what, std::string_view text, std::size_t offset) {
  const unsigned value = static_cast<unsigned char>(text[offset]);
  return std::string(what) + std::to_string(value) + ", offset " + std::to_string(offset) + ".";
}

// Padding characters the canonical encoding needs after `symbols` symbols (never 1 mod 4).
std::size_t padding_for(std::size_t symbols) {
  return (4 - symbols % 4) % 4;
}

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Each started group of three bytes gives four characters, so 4 bytes reserve (4 + 2) / 3 * 4 =
  // 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t take = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    // For the tail byte 0x4D the group is 0x4D0000; take + 1 = 2 symbols, "T" and "Q", are
    // emitted, and "==" then pads the group to "TQ==".
    for (std::size_t j = 0; j < 3; ++j) group = group << 8 | (j < take ? bytes[i + j] : 0u);
    for (std::size_t j = 0; j <= take; ++j) out += kAlphabet[group >> (18 - 6 * j) & 0x3F];
    out.append(3 - take, '=');
  }
  return out;
}

Result<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  // The symbols end before the trailing run of "="; empty text gives 0 symbols and decodes to no
  // bytes, while text of only "=" fails the padding check.
  const std::size_t symbols = text.find_last_not_of('=') + 1;  // npos + 1 == 0
  for (std::size_t i = 0; i < symbols; ++i) {
    if (value_of(text[i]) == kNotSymbol) {
      return fail(symbol_error("Invalid symbol ", text, i));
    }
  }
  if (symbols % 4 == 1) return fail("Invalid input length: " + std::to_string(symbols));
  if (text.size() - symbols != padding_for(symbols)) return fail("Invalid padding");

  std::vector<std::uint8_t> out;
  out.reserve(symbols * 3 / 4);
  std::uint32_t bits = 0;
  int bit_count = 0;
  for (std::size_t i = 0; i < symbols; ++i) {
    // At most 6 bits are pending before a symbol is added, so keeping 12 bits is enough for the
    // next byte.
    bits = (bits << 6 | value_of(text[i])) & 0xFFF;
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> bit_count));
    }
  }
  // Left-over bits (2 or 4) belong to no byte; a canonical encoder leaves them zero.
  if ((bits & ((1u << bit_count) - 1)) != 0) {
    // In "TR==", the symbol "R" leaves the 4 bits 0001 after the byte 0x4D, so the text is
    // refused, whereas "TQ==" passes.
    return fail(symbol_error("Invalid last symbol ", text, symbols - 1));
  }
  return out;
}

}  // namespace zolva::base
