/*
 * Checks the Base64 codec three ways: fixed pairs of bytes and canonical text, round trips over
 * all 256 byte values, and refused inputs whose error text must match word for word.
 * `base64_encode` answers text. `base64_decode` answers a result that holds either the bytes or an
 * error with a `text` field, and the tests read one side or the other depending on `has_value()`.
 */
#include "base/base64.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace zolva::base {
namespace {

// Copies each character into a byte, so that byte cases can be written as string literals.
std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(Base64, EncodesAndDecodesCanonicalForms) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string text;
  };
  // Inputs of 0 to 6 bytes cover every tail of a three-byte group. One byte left gives two symbols
  // and "==", and two bytes give three symbols and "=". A full group gives four symbols and no
  // padding, as "foo" does with "Zm9v".
  const Case cases[] = {
      {bytes_of(""), ""},
      {bytes_of("f"), "Zg=="},
      {bytes_of("fo"), "Zm8="},
      {bytes_of("foo"), "Zm9v"},
      {bytes_of("foob"), "Zm9vYg=="},
      {bytes_of("fooba"), "Zm9vYmE="},
      {bytes_of("foobar"), "Zm9vYmFy"},
      {{0xFB, 0xFF}, "+/8="},  // the two symbols beyond letters and digits
      {{0x00, 0x00, 0x00}, "AAAA"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base64_encode(c.bytes), c.text);
    const auto decoded = base64_decode(c.text);
    // The streamed error text is built only when the assertion fails, which is when `decoded`
    // holds an error.
    ASSERT_TRUE(decoded.has_value()) << c.text << ": " << decoded.error().text;
    EXPECT_EQ(*decoded, c.bytes) << c.text;
  }
}

TEST(Base64, RoundTripsEveryByteValueAtEveryTailLength) {
  std::vector<std::uint8_t> all(256);
  std::iota(all.begin(), all.end(), std::uint8_t{0});
  // 256 = 85*3 + 1, 255 = 85*3 and 254 = 84*3 + 2. The three sizes therefore end in a one-byte, a
  // zero-byte and a two-byte tail, so every padding shape is decoded from the encoder's own
  // output.
  for (std::size_t size : {256u, 255u, 254u}) {
    const std::span<const std::uint8_t> part(all.data(), size);
    const auto decoded = base64_decode(base64_encode(part));
    ASSERT_TRUE(decoded.has_value()) << size;
    EXPECT_TRUE(std::ranges::equal(*decoded, part)) << size;
  }
}

TEST(Base64, RefusesNonCanonicalInputWithExactText) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Offsets count bytes from zero, and a symbol is reported as its unsigned byte value. The first
  // byte 0xC3 of "é" appears as 195. The reported length leaves out trailing "=", so "Zm9vY==="
  // counts 5 symbols, and 5 % 4 == 1 is a count that no byte count encodes to. "Zh==" fails
  // because 'h' is symbol 33, binary 100001, and its low four bits lie past the single byte but
  // are not zero.
  const Case cases[] = {
      // Symbols outside the alphabet, "=" inside the text included.
      {"Zm9vY$Fy", "Invalid symbol 36, offset 5."},
      {"Zg==Zg==", "Invalid symbol 61, offset 2."},
      {"Zm9v\n", "Invalid symbol 10, offset 4."},
      {"Zm 9v", "Invalid symbol 32, offset 2."},
      {"Zm9-", "Invalid symbol 45, offset 3."},  // URL-safe alphabet is not accepted
      {"\xC3\xA9"
       "AA",
       "Invalid symbol 195, offset 0."},
      // A symbol count that no byte count encodes to.
      {"Z", "Invalid input length: 1"},
      {"Zm9vY", "Invalid input length: 5"},
      {"Zm9vY===", "Invalid input length: 5"},
      // Padding missing, short, or too much.
      {"Zg", "Invalid padding"},
      {"Zg=", "Invalid padding"},
      {"Zg===", "Invalid padding"},
      {"Zm8", "Invalid padding"},
      {"Zm8==", "Invalid padding"},
      {"Zm9v=", "Invalid padding"},
      {"=", "Invalid padding"},
      {"====", "Invalid padding"},
      // Bits past the last byte must be zero.
      {"Zh==", "Invalid last symbol 104, offset 1."},
      {"Zm9=", "Invalid last symbol 57, offset 2."},
      {"Zm9vZm/=", "Invalid last symbol 47, offset 6."},
      // Precedence: symbol before length before padding before last symbol.
      {"Z$", "Invalid symbol 36, offset 1."},
      {"Zm9vY$", "Invalid symbol 36, offset 5."},
      {"Zh", "Invalid padding"},
  };
  for (const Case& c : cases) {
    const auto decoded = base64_decode(c.text);
    ASSERT_FALSE(decoded.has_value()) << c.text;
    EXPECT_EQ(decoded.error().text, c.error) << c.text;
  }
}

// Minisign keys are Base64 of a text file whose second line is itself Base64.
TEST(Base64, DecodesNestedMinisignPublicKey) {
  // The decoded file text must begin with the expected comment line. Its second line is cut out
  // between the first and the second newline and decoded on its own.
  const auto file = base64_decode(
      "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXk6IDRCMkI5QTU4Nzk1QTNFRDgKUldUWVBscDVXSm9y"
      "UzgwclRmcHpTSU9FS1E5R1Nia1R4b3dZYlhYM2ZSVFZWTkIybC9wUXhPczEK");
  ASSERT_TRUE(file.has_value());
  const std::string text(file->begin(), file->end());
  ASSERT_EQ(text.rfind("untrusted comment: minisign public key: 4B2B9A58795A3ED8\n", 0), 0u);
  const std::size_t start = text.find('\n') + 1;
  const auto key = base64_decode(text.substr(start, text.find('\n', start) - start));
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->size(), 42u);
  EXPECT_EQ((*key)[0], 'E');
  EXPECT_EQ((*key)[1], 'd');
}

}  // namespace
}  // namespace zolva::base
