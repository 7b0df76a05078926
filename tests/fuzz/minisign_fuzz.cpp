// The minisign key and signature readers and the verifier. Input: the signed data, a NUL, the
// text of a signature file, a NUL, the text of a public-key file (the harness wraps both texts
// in Base64, as the feed and the build settings carry them).
#include <vector>

#include "base/base64.hpp"
#include "fuzz_input.hpp"
#include "net/minisign.hpp"

namespace {

std::string base64_of(std::string_view text) {
  return zolva::base::base64_encode(
      {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pieces = zolva::fuzz::split(zolva::fuzz::as_text(data, size), '\0', 3);
  if (pieces.size() < 3) return 0;
  std::vector<std::uint8_t> signed_data(pieces[0].begin(), pieces[0].end());
  const auto signature = base64_of(pieces[1]);
  const auto key = base64_of(pieces[2]);
  if (!zolva::net::verify_minisign(signed_data, signature, key)) return 0;
  signed_data.push_back('x');
  zolva::fuzz::check(!zolva::net::verify_minisign(signed_data, signature, key),
                     "a signature holds for its own data only");
  return 0;
}
