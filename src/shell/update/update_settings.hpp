#pragma once
// The updater's compiled-in settings (`endpoints`, `pubkey`, `windows`), read from their
// JSON form. Safe on any thread.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/result.hpp"

namespace zolva::shell {

enum class InstallMode { basic_ui, quiet, passive };

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // absolute https URLs, written back by the URL parser
  std::string pubkey;                  // Base64 of a minisign public-key file
  InstallMode install_mode = InstallMode::passive;
  std::vector<std::string> installer_args;
};

// `endpoints` (array of strings, may be absent), `pubkey` (string, required), `windows`
// (object or null) with `installMode` or "install-mode" ("basicUi", "quiet", "passive";
// default "passive") and `installerArgs` or "installer-args" (array of strings). Other keys
// are ignored. Errors: the JSON texts of update_json_errors.hpp, "unknown variant ..." for
// an install mode, the URL parser's text for an endpoint that is no URL, and
// "The configured updater endpoint must use a secure protocol like `https`." for one
// that is not https.
base::Result<UpdaterSettings> read_updater_settings(const nlohmann::ordered_json& settings);

}  // namespace zolva::shell
