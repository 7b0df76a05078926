#pragma once
// The address patterns that name which remote pages a grant covers. Safe on any thread.
#include <memory>
#include <string_view>

#include "base/result.hpp"
#include "base/url_pattern.hpp"

namespace zolva::config {

// Compiles `source` ("https://example.com/*") as a URL pattern text, with the parts an
// origin leaves open filled in first: a missing or empty query or fragment, and a missing or
// empty path or the path "/", match anything. A text that names a host but no port already
// means the scheme's default port only. Fails with the pattern's error text.
base::Result<std::shared_ptr<const base::UrlPattern>> compile_origin_pattern(
    std::string_view source);

}  // namespace zolva::config
