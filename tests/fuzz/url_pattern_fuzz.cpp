// The URL-pattern constructor and matcher. Input, by lines: a pattern text and an address to
// match; or the eight parts' patterns (protocol first; "-" for a part left out) and the address.
// Every input must finish quickly, however its regular expressions backtrack: the run's
// time-out catches one that does not. (Normalised patterns are not checked to compile again:
// fixed texts are normalised piece by piece, so "{2.}?x2" gives the host "{0.0.0.2}?x0.0.0.2",
// as in browsers.)
#include <memory>

#include "base/url.hpp"
#include "base/url_pattern.hpp"
#include "fuzz_input.hpp"

namespace {

using namespace zolva::base;

constexpr std::size_t kInitLines = kUrlComponents.size() + 1;

Result<UrlPatternInit> init_of(const std::vector<std::string_view>& lines) {
  if (lines.size() < kInitLines) return parse_pattern_text(lines[0]);
  UrlPatternInit init;
  for (std::size_t i = 0; i < kUrlComponents.size(); ++i) {
    if (lines[i] != "-") init.parts[i] = std::string(lines[i]);
  }
  return init;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto lines = zolva::fuzz::split(zolva::fuzz::as_text(data, size), '\n', kInitLines);
  auto init = init_of(lines);
  if (!init) return 0;
  const auto pattern = UrlPattern::create(std::move(*init));
  if (!pattern) return 0;
  if (lines.size() < 2) return 0;
  const auto address = lines.size() == kInitLines ? lines.back() : lines[1];
  if (const auto url = parse_url(address)) (void)(*pattern)->exec(*url);
  return 0;
}
