/*
 * Reads the updater's settings JSON into UpdaterSettings: the top-level object is checked, then
 * endpoints, the required pubkey and the optional windows section in that order, so the first
 * failing step's text is the one reported. Each error returns at once through ZOLVA_TRY or
 * std::unexpected, and defaults (passive mode, no installer arguments) remain for anything absent.
 */
#include "shell/update/update_settings.hpp"

#include <array>
#include <utility>

#include "base/url.hpp"
#include "shell/update/update_json_errors.hpp"

namespace zolva::shell {

namespace {

using Json = nlohmann::ordered_json;

// Names are matched exactly, so "Quiet" or "basic-ui" is an unknown variant.
constexpr std::array<std::pair<std::string_view, InstallMode>, 3> kInstallModes{{
    {"basicUi", InstallMode::basic_ui},
    {"quiet", InstallMode::quiet},
    {"passive", InstallMode::passive},
}};

// The member under its name or its kebab-case spelling; none when neither is there.
base::Result<const Json*> member(const Json& object, std::string_view name,
                                 std::string_view other_name) {
  const auto first = object.find(name);
  const auto second = object.find(other_name);
  // Giving both spellings is an error, reported under the camelCase name, e.g. "duplicate field
  // `installMode`".
  if (first != object.end() && second != object.end())
    return std::unexpected(duplicate_field(name));
  if (first != object.end()) return &*first;
  if (second != object.end()) return &*second;
  return nullptr;
}

base::Result<std::vector<std::string>> read_strings(const Json& value, std::string_view field) {
  if (!value.is_array()) return std::unexpected(invalid_type(value, "an array of strings", field));
  std::vector<std::string> strings;
  for (const Json& item : value) {
    // The error names the array's field, not the item's index: ["a", 3] in endpoints gives
    // "invalid type: number `3`, expected a string in field `endpoints`".
    if (!item.is_string()) return std::unexpected(invalid_type(item, "a string", field));
    strings.push_back(item.get<std::string>());
  }
  return strings;
}

base::Result<std::vector<std::string>> read_endpoints(const Json& settings) {
  const auto found = settings.find("endpoints");
  // A missing list is accepted here; make_updater then refuses the empty result.
  if (found == settings.end()) return std::vector<std::string>{};
  auto texts = ZOLVA_TRY(read_strings(*found, "endpoints"));
  std::vector<std::string> endpoints;
  for (const std::string& text : texts) {
    auto url = ZOLVA_TRY(base::parse_url(text));
    if (url.scheme != "https") {
      return base::fail("The configured updater endpoint must use a secure protocol like `https`.");
    }
    // The parser's href is stored, not the text as written.
    endpoints.push_back(url.href());
  }
  return endpoints;
}

base::Result<InstallMode> read_install_mode(const Json* value) {
  if (value == nullptr) return InstallMode::passive;
  if (!value->is_string()) return std::unexpected(invalid_type(*value, "a string", "installMode"));
  for (const auto& [name, mode] : kInstallModes) {
    if (*value == name) return mode;
  }
  return base::fail("unknown variant `" + value->get<std::string>() +
                    "`, expected one of `basicUi`, `quiet`, `passive`");
}

base::Result<void> read_windows(const Json& settings, UpdaterSettings& out) {
  const auto windows = settings.find("windows");
  // An absent or null section leaves the defaults untouched.
  if (windows == settings.end() || windows->is_null()) return {};
  if (!windows->is_object()) {
    return std::unexpected(invalid_type(*windows, "an object or null", "windows"));
  }
  // install_mode is assigned even without an installMode member, taking passive from
  // read_install_mode.
  auto mode_member = ZOLVA_TRY(member(*windows, "installMode", "install-mode"));
  auto mode = ZOLVA_TRY(read_install_mode(mode_member));
  out.install_mode = mode;
  auto args = ZOLVA_TRY(member(*windows, "installerArgs", "installer-args"));
  if (args == nullptr) return {};
  // Errors name the field "installerArgs" even when the kebab-case spelling was used.
  auto strings = ZOLVA_TRY(read_strings(*args, "installerArgs"));
  out.installer_args = std::move(strings);
  return {};
}

}  // namespace

base::Result<UpdaterSettings> read_updater_settings(const Json& settings) {
  if (!settings.is_object()) return std::unexpected(invalid_type(settings, "an object", ""));
  UpdaterSettings out;
  auto endpoints = ZOLVA_TRY(read_endpoints(settings));
  out.endpoints = std::move(endpoints);
  const auto pubkey = settings.find("pubkey");
  if (pubkey == settings.end()) return std::unexpected(missing_field("pubkey"));
  if (!pubkey->is_string()) return std::unexpected(invalid_type(*pubkey, "a string", "pubkey"));
  out.pubkey = pubkey->get<std::string>();
  ZOLVA_TRY(read_windows(settings, out));
  return out;
}

}  // namespace zolva::shell
