// Semantic versions: the parser, the canonical text and the feed's total order.
// Input: two versions, one a line.
#include <compare>

#include "base/semver.hpp"
#include "fuzz_input.hpp"

namespace {

using zolva::base::compare_versions;
using zolva::base::parse_version;
using zolva::base::Version;
using zolva::fuzz::check;

// A version's text must parse back into an equal version, and the version must compare equal to
// itself.
void check_version(const Version& version) {
  const auto again = parse_version(version.text());
  check(again && *again == version, "a version's text reads back as the same version");
  check(compare_versions(version, version) == std::strong_ordering::equal,
        "a version ranks equal to itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // At most two pieces, so any later line end stays inside the second version's text and makes it
  // fail to parse.
  const auto lines = zolva::fuzz::split(zolva::fuzz::as_text(data, size), '\n', 2);
  const auto a = parse_version(lines[0]);
  if (a) check_version(*a);
  if (lines.size() < 2) return 0;
  const auto b = parse_version(lines[1]);
  if (!a || !b) return 0;
  check_version(*b);
  const auto order = compare_versions(*a, *b);
  // 0 <=> x reverses an ordering, so a < b must come with b > a.
  check(order == (0 <=> compare_versions(*b, *a)), "the order is antisymmetric");
  // Equal rank must mean equal parts, so no two distinct versions tie.
  check((order == std::strong_ordering::equal) == (*a == *b), "equal rank means equal parts");
  return 0;
}
