#pragma once
// What every harness shares: its input read as text and cut into pieces, so that seed files
// stay readable ("address\nbase"), and the check that stops a run at a broken promise.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

namespace zolva::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// `text` cut at each `separator`, into at most `limit` pieces: the last one keeps the rest.
inline std::vector<std::string_view> split(
    std::string_view text, char separator,
    std::size_t limit = std::numeric_limits<std::size_t>::max()) {
  std::vector<std::string_view> pieces;
  while (pieces.size() + 1 < limit) {
    const auto end = text.find(separator);
    if (end == std::string_view::npos) break;
    pieces.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  pieces.push_back(text);
  return pieces;
}

// libFuzzer keeps the input that makes a run abort, as it does for a crash.
inline void check(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

}  // namespace zolva::fuzz
