#pragma once
// Everything compiled into the program, put together once at start and never changed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "base/rgba_image.hpp"
#include "base/semver.hpp"
#include "config/asset_table.hpp"
#include "config/config_record.hpp"
#include "config/permission_authority.hpp"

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
  // The permission sets and the grant table resolved from them.
  std::shared_ptr<const PermissionAuthority> permissions;
  // The page bridge's global API scripts, injected into every document in this order.
  std::vector<std::string> page_scripts;
};

struct IconSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// Runs once, on the configuration thread. `assets` is the lookup data of the embedded
// files, `page_scripts` the page bridge's global API scripts and `icon_size` the size the
// desktop uses for icons.
base::Result<ConfigBundle> build_config_bundle(const EmbeddedAssets& assets,
                                               std::vector<std::string> page_scripts,
                                               IconSize icon_size);

}  // namespace zolva::config
