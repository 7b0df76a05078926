#pragma once
// Semantic versions (SemVer 2.0.0 syntax) with the update feed's precedence, which,
// unlike SemVer, also ranks build metadata.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zolva::base {

// One dot-separated pre-release or build identifier, exactly as written.
using Identifier = std::string;

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<Identifier> pre;
  std::vector<Identifier> build;

  // Canonical form: major.minor.patch[-pre][+build], without any leading "v".
  std::string text() const;

  // All five parts equal, build metadata included.
  friend bool operator==(const Version&, const Version&) = default;
};

// Leading lower-case "v" characters (any number) are dropped first; the rest must be a
// SemVer 2.0.0 version, strictly: no leading zeros in the three numbers or in numeric
// pre-release identifiers, no empty identifiers, identifiers of [0-9A-Za-z-] only.
Result<Version> parse_version(std::string_view text);

// Major, minor, patch numerically; then pre-release as SemVer ranks it (none above
// some); then build metadata: none below any, identifiers ranked like pre-release ones
// (digits-only by value, below the others; others in ASCII order; shorter list lower).
// Digits-only identifiers of equal value but different leading zeros ("1" and "01") are
// ranked by length, so that the order is total and "equal" means equal parts.
std::strong_ordering compare_versions(const Version& a, const Version& b);

}  // namespace zolva::base
