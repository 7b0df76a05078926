#pragma once
// The update plug-in: it checks its settings once while the application is built; the two
// update commands then make a fresh updater from them for every call.
#include "framework/plugin.hpp"

namespace zolva::shell {

class UpdaterPlugin final : public framework::Plugin {
 public:
  std::string_view name() const override { return "updater"; }
  // Fails the start when the settings cannot be read, e.g. an address that is not https.
  base::Result<void> setup(framework::App& app) override;
};

}  // namespace zolva::shell
