#pragma once
// A part list written out again: as the regular expression that matches a URL part, and as
// the pattern's normalised text. Safe on any thread.
#include <span>
#include <string>
#include <vector>

#include "base/url_pattern_parts.hpp"

namespace zolva::base {

struct PatternRegexp {
  std::string source;              // anchored with "^" and "$"
  std::vector<std::string> names;  // the name of each capture group, in order
};

PatternRegexp write_pattern_regexp(std::span<const PatternPart> parts,
                                   const PatternOptions& options);

// The text that parses back into the same parts ("/:id" stays "/:id"; "{a}" becomes "a").
std::string write_pattern_string(std::span<const PatternPart> parts, const PatternOptions& options);

}  // namespace zolva::base
