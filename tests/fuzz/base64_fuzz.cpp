// Base64 decoding, which accepts only the canonical encoding of some bytes.
// Input: the text to decode; as bytes, also what is encoded.
#include <algorithm>
#include <span>

#include "base/base64.hpp"
#include "fuzz_input.hpp"

using zolva::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = zolva::fuzz::as_text(data, size);
  if (const auto decoded = zolva::base::base64_decode(text)) {
    check(zolva::base::base64_encode(*decoded) == text, "only canonical encodings decode");
  }
  const auto encoded = zolva::base::base64_encode({data, size});
  const auto round_trip = zolva::base::base64_decode(encoded);
  check(round_trip.has_value() && std::ranges::equal(*round_trip, std::span(data, size)),
        "what is encoded decodes to the same bytes");
  return 0;
}
