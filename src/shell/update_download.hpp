#pragma once
// Fetches an offered update package into memory.
#include <cstdint>
#include <vector>

#include "base/result.hpp"
#include "shell/update_check.hpp"

namespace zolva::shell {

// Worker thread only: blocks for the whole download, with no time limit.
// A GET of the offer's package address with "Accept: application/octet-stream" (unless the
// offer's headers have an Accept header), the body gathered in one growing buffer. Errors:
// the HTTP client's texts, or for a status outside 200 to 299
// "`Download request failed with status: 403 Forbidden`" (backquotes included).
base::Result<std::vector<std::uint8_t>> download_package(const UpdateOffer& offer);

}  // namespace zolva::shell
