#pragma once
// The regular expressions URL patterns compile to, run by PCRE2 in UTF mode so that "." and
// character classes see code points, as JavaScript's "u" flag does. PCRE2 backtracks on the
// heap under a match limit, so no input, however long, can exhaust the stack: an input that
// hits the limit counts as not matching.
// Immutable after compilation; copies share the compiled code; safe on any thread.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zolva::base {

class PatternRegex {
 public:
  // Fails with "invalid URL pattern: ..." and PCRE2's message.
  static Result<PatternRegex> compile(std::string_view source);

  // The whole subject must match (the expressions carry "^" and "$"). On a match, one entry
  // per capture group: its text, or none for a group that took no part.
  std::optional<std::vector<std::optional<std::string>>> match(std::string_view subject) const;

 private:
  struct Code;
  explicit PatternRegex(std::shared_ptr<const Code> code) : code_(std::move(code)) {}
  std::shared_ptr<const Code> code_;
};

}  // namespace zolva::base
