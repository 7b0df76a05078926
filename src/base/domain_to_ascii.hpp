#pragma once
// International domain names to their ASCII form, with the IDNA rules browsers apply to
// URL hosts. Safe on any thread.
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zolva::base {

// `domain` is UTF-8 (already percent-decoded). Maps it with UTS #46 (non-transitional,
// with the bidi and joiner checks, without the STD3 and DNS length rules), then refuses
// characters no domain may hold. "Bücher.Example" gives "xn--bcher-kva.example".
Result<std::string> domain_to_ascii(std::string_view domain);

}  // namespace zolva::base
