#pragma once
// The permission sets of every command group that pages can reach: the program's own group
// and the framework's and plug-ins' groups. They are what the grant table is resolved from;
// the decision on a page command reads only the grant table.
// Made once on the configuration thread and never changed; safe to read from any thread.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolva::config {

// The program's own group: `badge`, `update_info` and `update_install`.
inline constexpr std::string_view kAppAclGroup = "__app-acl__";

// The command under which the framework reports its own version, in the group core:app
// (pages call it as "plugin:app|framework_version").
inline constexpr std::string_view kFrameworkVersionCommand = "framework_version";

struct Permission {
  std::string id;
  std::optional<std::string> description;
  std::vector<std::string> allow_commands;  // command names as the group knows them
  std::vector<std::string> deny_commands;
  std::optional<std::vector<nlohmann::json>> allow_scope;
  std::optional<std::vector<nlohmann::json>> deny_scope;
  std::optional<std::vector<std::string>> target_platforms;  // none: every platform
  std::optional<std::uint64_t> permission_version;
};

struct PermissionSet {
  std::string id;
  std::string description;
  // Permissions of the same group by identifier ("allow-notify"), or sets of another group as
  // "<group>:<set>" ("core:path:default"); in the set's own order.
  std::vector<std::string> members;
};

struct PermissionGroup {
  std::optional<PermissionSet> default_set;
  std::map<std::string, Permission> permissions;  // by identifier
  std::map<std::string, PermissionSet> sets;      // further named sets besides the default
  std::optional<nlohmann::json> global_scope_schema;
};

// By group name: "__app-acl__", "core", "core:app", ..., "notification", "window-state".
using PermissionTable = std::map<std::string, PermissionGroup>;

// Every command X has "allow-X" and "deny-X", with each "_" of X written "-".
enum class PermissionKind { allow, deny };
std::string permission_id(PermissionKind kind, std::string_view command);

// The fifteen groups, from constants compiled into the program.
PermissionTable build_permission_table();

}  // namespace zolva::config
