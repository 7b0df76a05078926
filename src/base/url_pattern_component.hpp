#pragma once
// The compiled pattern of one URL part (the protocol, the hostname, the pathname, ...).
// Immutable after compilation; safe to share between threads.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "base/url_pattern_parts.hpp"
#include "base/url_pattern_regex.hpp"

namespace zolva::base {

struct PatternGroup {
  std::string name;                  // its own name, or "0", "1", ... when unnamed
  std::optional<std::string> value;  // none for an optional group that matched nothing
  friend bool operator==(const PatternGroup&, const PatternGroup&) = default;
};

struct ComponentMatch {
  std::string input;
  std::vector<PatternGroup> groups;
};

class PatternComponent {
 public:
  static Result<PatternComponent> compile(std::string_view pattern, const PatternOptions& options,
                                          const PatternEncoder& encode);

  // The pattern in normal form, as the URL Pattern API reports it.
  const std::string& pattern_string() const { return pattern_string_; }

  std::optional<ComponentMatch> match(std::string_view input) const;

 private:
  // A lone "*" and plain text are answered without running a regular expression.
  struct AnyText {};
  using Matcher = std::variant<AnyText, std::string, PatternRegex>;

  PatternComponent(std::string pattern_string, std::vector<std::string> names, Matcher matcher)
      : pattern_string_(std::move(pattern_string)),
        names_(std::move(names)),
        matcher_(std::move(matcher)) {}

  std::string pattern_string_;
  std::vector<std::string> names_;
  Matcher matcher_;
};

// Whether a protocol pattern covers one of the special schemes (http, https, ws, wss, ftp,
// file): then hosts are domain names and paths are split at "/".
bool matches_special_scheme(const PatternComponent& protocol);

}  // namespace zolva::base
