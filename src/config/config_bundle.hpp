#pragma once
// Everything compiled into the program, put together once at start and never changed.
#include <cstdint>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "base/rgba_image.hpp"
#include "base/semver.hpp"
#include "config/asset_table.hpp"
#include "config/config_record.hpp"

namespace zolva::config {

struct PackageIdentity {
  std::string name;
  base::Version version;
  std::string authors;
  std::string description;
  std::string short_name;
};

struct ConfigBundle {
  ConfigRecord record;
  PackageIdentity package;
  std::optional<base::RgbaImage> program_icon;
  AssetTable assets;
};

struct IconSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// Runs once, on the configuration thread. `assets` is the lookup data of the embedded
// files; `icon_size` is the size the desktop uses for icons.
base::Result<ConfigBundle> build_config_bundle(const EmbeddedAssets& assets, IconSize icon_size);

}  // namespace zolva::config
