#include "config/config_bundle.hpp"

#include "config/build_settings.hpp"
#include "config/program_icon.hpp"

namespace zolva::config {

base::Result<ConfigBundle> build_config_bundle(const EmbeddedAssets& assets, IconSize icon_size) {
  ConfigRecord record = make_config_record();
  AssetTable table(assets);
  auto icon = load_program_icon(icon_size.width, icon_size.height);
  auto version = base::parse_version(record.version);
  if (!version) return std::unexpected(version.error());
  PackageIdentity package{record.product_name, std::move(*version), std::string(COMPANY_NAME),
                          std::string(kDescription), "zolva"};
  return ConfigBundle{std::move(record), std::move(package), std::move(icon), std::move(table)};
}

}  // namespace zolva::config
