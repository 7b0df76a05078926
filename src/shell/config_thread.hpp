#pragma once
#include <functional>
#include <string>
#include <variant>

#include "base/result.hpp"
#include "config/config_bundle.hpp"

namespace zolva::shell {

// Why the configuration thread gave no bundle.
struct ConfigThreadFailure {
  enum class Kind { not_started, failed } kind;
  std::string text;  // the system's reason, or the builder's error
};

// Runs `build` on a thread named "config bundle creation" with an 8 MiB stack and
// waits for it.
std::expected<config::ConfigBundle, ConfigThreadFailure> build_on_config_thread(
    const std::function<base::Result<config::ConfigBundle>()>& build);

}  // namespace zolva::shell
