#pragma once
// Which of the feed's packages serves this program. Safe on any thread.
#include <string>
#include <vector>

#include "base/result.hpp"
#include "shell/update/update_feed.hpp"
#include "shell/update/updater.hpp"

namespace zolva::shell {

// "<os>-<arch>-<installer name>" (only when the build names an installer kind), then
// "<os>-<arch>".
std::vector<std::string> target_keys(const Updater& updater);

struct ChosenPackage {
  std::string target;  // the key it was found under
  FeedPackage package;
  friend bool operator==(const ChosenPackage&, const ChosenPackage&) = default;
};

// The first key that `platforms` has (exact match); with the single-package shape, that
// package under the first key. Error when no key matches: "None of the fallback platforms
// `["a", "b"]` were found in the response `platforms` object".
base::Result<ChosenPackage> choose_package(const FeedDocument& document,
                                           const std::vector<std::string>& keys);

}  // namespace zolva::shell
