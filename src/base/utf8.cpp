/*
 * Checks and repairs UTF-8 with one scanner, sequence_length, which both utf8_lossy and
 * is_valid_utf8 step through; a negative length gives how many bytes to skip as one fault.
 */
#include "base/utf8.hpp"

#include <cstddef>

namespace zolva::base {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid sequence starting at `i`, or the length of the maximal
// invalid subpart (at least 1) negated.
int sequence_length(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  int need = 0;
  unsigned char low = 0x80, high = 0xBF;
  // The ranges refuse overlong forms (E0 needs A0 or more, F0 needs 90 or more), encoded
  // surrogates (ED stops at 9F) and code points past U+10FFFF (F4 stops at 8F); C0, C1, F5 and up,
  // and lone continuation bytes fall to -1.
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return -1;
  }
  for (int k = 1; k <= need; ++k) {
    // The bytes read so far form the bad subpart: for E2 82 41 the third byte fails at k = 2, so
    // E2 82 becomes one U+FFFD and 41 is read again.
    if (i + static_cast<std::size_t>(k) >= s.size()) return -k;
    const unsigned char c = byte(i + static_cast<std::size_t>(k));
    if (c < low || c > high) return -k;
    low = 0x80;
    high = 0xBF;
  }
  return need + 1;
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const int length = sequence_length(bytes, i);
    if (length > 0) {
      out.append(bytes.substr(i, static_cast<std::size_t>(length)));
      i += static_cast<std::size_t>(length);
    } else {
      out.append(kReplacement);
      i += static_cast<std::size_t>(-length);
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const int length = sequence_length(bytes, i);
    if (length < 0) return false;
    i += static_cast<std::size_t>(length);
  }
  return true;
}

}  // namespace zolva::base
