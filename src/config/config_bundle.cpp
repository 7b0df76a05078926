/*
 * Assembles the start-up configuration bundle from compiled-in settings, embedded assets, the
 * program icon and the permission sets, and returns the first error from version parsing or grant
 * resolution.
 */
#include "config/config_bundle.hpp"

#include "config/build_settings.hpp"
#include "config/grant_table.hpp"
#include "config/permission_sets.hpp"
#include "config/program_icon.hpp"

namespace zolva::config {

base::Result<ConfigBundle> build_config_bundle(const EmbeddedAssets& assets,
                                               std::vector<std::string> page_scripts,
                                               IconSize icon_size) {
  ConfigRecord record = make_config_record();
  AssetTable table(assets);
  auto icon = load_program_icon(icon_size.width, icon_size.height);
  // A version string that does not parse fails the whole bundle.
  auto version = ZOLVA_TRY(base::parse_version(record.version));
  PackageIdentity package{record.product_name, std::move(version), std::string(COMPANY_NAME),
                          std::string(kDescription), "zolva"};
  // The grant table is resolved over these sets before both are moved into the authority, so the
  // moves must come after that call.
  PermissionTable permission_sets = build_permission_table();
  auto grants = ZOLVA_TRY(build_grant_table(permission_sets));
  auto authority =
      std::make_shared<const PermissionAuthority>(std::move(permission_sets), std::move(grants));
  return ConfigBundle{std::move(record), std::move(package),   std::move(icon),
                      std::move(table),  std::move(authority), std::move(page_scripts)};
}

}  // namespace zolva::config
