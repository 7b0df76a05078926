#pragma once
// The program's identity and plug-in settings, compiled in.
#include <nlohmann/json.hpp>
#include <string>

namespace zolva::config {

struct ConfigRecord {
  std::string product_name;
  std::string version;
  std::string identifier;
  // Per plug-in settings by plug-in name; only the updater has any.
  nlohmann::ordered_json plugins;
};

inline constexpr std::string_view kProductName = "Zolva";
inline constexpr std::string_view kVersion = "1.0.1";
inline constexpr std::string_view kIdentifier = "com.zolvamo.desktop";
inline constexpr std::string_view kDescription = "Zolva: programi për ordinancat stomatologjike";

// The updater's settings: `endpoints`, `pubkey`, then `windows`.`installMode`, in that order.
nlohmann::ordered_json updater_settings();

ConfigRecord make_config_record();

}  // namespace zolva::config
