#pragma once
// Granted permissions and sets expanded into the page command names they allow or deny.
// Safe on any thread.
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "config/permission_sets.hpp"

namespace zolva::config {

struct ResolvedCommands {
  std::set<std::string> allowed;  // full names as pages send them
  std::set<std::string> denied;
  // Scope values of permissions that name no command, by plug-in name ("opener").
  std::map<std::string, std::vector<nlohmann::json>> global_scopes;
};

// The plug-in that handles the commands of `group`: "<area>" for "core:<area>", else the
// group itself.
std::string_view plugin_of(std::string_view group);

// The name a page sends for `command` of `group`: bare for the program's own group, else
// "plugin:" + plugin_of(group) + "|" + command ("plugin:window|title").
std::string page_command_name(std::string_view group, std::string_view command);

// `granted` holds references "<group>:<permission or set>" ("core:default",
// "__app-acl__:allow-badge"); sets are expanded recursively, members without a group taken
// in the set's own group. Fails on a reference that names nothing, on sets that contain
// themselves, and on scopes the grant table has no place for: denied scope values, and scope
// values of a permission that also names commands.
base::Result<ResolvedCommands> resolve_permissions(const PermissionTable& table,
                                                   std::span<const std::string_view> granted);

}  // namespace zolva::config
