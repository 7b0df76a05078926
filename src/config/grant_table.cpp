/*
 * Resolves the program's granted permission references into allowed and denied command names and
 * gives each name the same list of grants: one for the program's own pages and four for remote
 * origins, all limited to the listed window labels.
 */
#include "config/grant_table.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "config/build_settings.hpp"
#include "config/permission_origin.hpp"
#include "config/permission_resolution.hpp"

namespace zolva::config {

namespace {

// Each reference must name a group before its last colon; the resolver fails on any reference it
// cannot find.
constexpr std::string_view kGrantedPermissions[] = {
    "core:default",
    "notification:default",
    "__app-acl__:allow-badge",
    "__app-acl__:allow-update-info",
    "__app-acl__:allow-update-install",
};

constexpr std::string_view kWindowLabels[] = {"doc-*", "main"};

// Four remote sources; together with the local grant they make the five grants each command
// carries.
std::array<std::string, 4> remote_origin_sources() {
  return {"https://" + std::string(SERVICE_HOST) + "/*",
          "https://www." + std::string(SERVICE_HOST) + "/*", "http://127.0.0.1:8077/*",
          "http://localhost:8077/*"};
}

base::Result<std::vector<base::GlobPattern>> compile_labels() {
  std::vector<base::GlobPattern> patterns;
  for (const std::string_view label : kWindowLabels) {
    auto compiled = ZOLVA_TRY(base::GlobPattern::compile(label));
    patterns.push_back(std::move(compiled));
  }
  return patterns;
}

// The five grants every granted command carries; each copy shares the compiled patterns.
base::Result<std::vector<CommandGrant>> program_grants() {
  auto windows = ZOLVA_TRY(compile_labels());
  // The local grant goes first; it has no web-view patterns and no scope key.
  std::vector<CommandGrant> grants{{LocalOrigin{}, windows, {}, std::nullopt}};
  for (std::string& source : remote_origin_sources()) {
    // The pattern is compiled from `source` before `source` is moved into the grant.
    auto pattern = ZOLVA_TRY(compile_origin_pattern(source));
    grants.push_back(
        {RemoteOrigin{std::move(source), std::move(pattern)}, windows, {}, std::nullopt});
  }
  return grants;
}

GrantMap grant_each(const std::set<std::string>& commands,
                    const std::vector<CommandGrant>& grants) {
  GrantMap map;
  for (const std::string& command : commands) map.emplace(command, grants);
  return map;
}

}  // namespace

base::Result<GrantTable> build_grant_table(const PermissionTable& permissions) {
  auto commands = ZOLVA_TRY(resolve_permissions(permissions, kGrantedPermissions));
  auto grants = ZOLVA_TRY(program_grants());
  GrantTable table;
  table.allowed = grant_each(commands.allowed, grants);
  // Denied commands carry the same grants, so a denial covers every origin and window the program
  // grants.
  table.denied = grant_each(commands.denied, grants);
  table.global_scopes = std::move(commands.global_scopes);
  // True only when the permission table holds the program's own group.
  table.checks_own_commands = permissions.contains(std::string(kAppAclGroup));
  return table;
}

}  // namespace zolva::config
