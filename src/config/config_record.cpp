/*
 * Builds the compiled-in program record, whose only plug-in settings are the updater's.
 */
#include "config/config_record.hpp"

#include "config/build_settings.hpp"

namespace zolva::config {

nlohmann::ordered_json updater_settings() {
  // ordered_json keeps insertion order, so the keys come out as endpoints, pubkey, windows.
  nlohmann::ordered_json settings;
  settings["endpoints"] = {"https://" + std::string(SERVICE_HOST) +
                           "/downloads/desktop/latest.json"};
  settings["pubkey"] = std::string(UPDATE_PUBKEY);
  settings["windows"]["installMode"] = "passive";
  return settings;
}

ConfigRecord make_config_record() {
  ConfigRecord record{std::string(kProductName), std::string(kVersion), std::string(kIdentifier),
                      nlohmann::ordered_json::object()};
  // The record starts with an empty object, so "updater" is its only key.
  record.plugins["updater"] = updater_settings();
  return record;
}

}  // namespace zolva::config
