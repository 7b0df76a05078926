#pragma once
// Percent-encoding as URLs use it: a byte in the chosen set becomes "%XX" (upper-case hex),
// and decoding turns each valid "%XX" back into its byte. Safe on any thread.
#include <string>
#include <string_view>

namespace zolva::base {

// The URL standard's encode sets. Each holds the C0 controls, DEL and every non-ASCII byte,
// plus the ASCII characters its name stands for; `component` is what encodeURIComponent uses.
enum class PercentEncodeSet {
  c0_control,
  fragment,
  query,
  special_query,
  path,
  userinfo,
  component
};

// Appends `bytes` to `out`, encoding the bytes in `set`. Encoding UTF-8 text byte by byte
// gives the same result as encoding each code point's UTF-8 form.
void append_percent_encoded(std::string& out, std::string_view bytes, PercentEncodeSet set);

std::string percent_encode(std::string_view bytes, PercentEncodeSet set);

// A "%" not followed by two hex digits stays as it is; the result may be any bytes.
std::string percent_decode(std::string_view input);

}  // namespace zolva::base
