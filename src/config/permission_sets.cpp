/*
 * Builds the permission table from group data compiled into the program. Each group gets an allow
 * and a deny permission for every command it lists, an optional default set and an optional scope
 * permission. build_permission_table walks permission_group_data() in order and keys each built
 * group by its name. permission_id is the one rule that turns a command into an identifier, and
 * both the permissions and the default set's members use it, so the two always match.
 */
#include "config/permission_sets.hpp"

#include "config/permission_groups.hpp"

namespace zolva::config {

namespace {

// Both kinds are added for each command, and each permission lists only that one command. emplace
// keeps an existing identifier, so two commands that map to the same identifier ("a_b" and "a-b")
// keep the first pair.
void add_command(PermissionGroup& group, std::string_view command) {
  for (const PermissionKind kind : {PermissionKind::allow, PermissionKind::deny}) {
    Permission permission;
    permission.id = permission_id(kind, command);
    auto& commands =
        kind == PermissionKind::allow ? permission.allow_commands : permission.deny_commands;
    commands.emplace_back(command);
    group.permissions.emplace(permission.id, std::move(permission));
  }
}

// The scope permission names no command. It has only allow_scope, with one {"url": ...} object per
// URL in data order; with no URLs it still holds an empty list rather than none.
void add_scope_permission(PermissionGroup& group, const PermissionGroupData& data) {
  Permission permission;
  permission.id = data.scope_id;
  permission.allow_scope.emplace();
  for (const std::string_view url : data.scope_urls) {
    permission.allow_scope->push_back(nlohmann::json{{"url", url}});
  }
  group.permissions.emplace(permission.id, std::move(permission));
}

// The allow identifiers of the default commands come first, then the references as given; for
// example, default command "set_title" becomes member "allow-set-title".
PermissionSet default_set(const PermissionGroupData& data) {
  PermissionSet set{"default", "", {}};
  for (const std::string_view command : data.default_commands) {
    set.members.push_back(permission_id(PermissionKind::allow, command));
  }
  set.members.insert(set.members.end(), data.default_references.begin(),
                     data.default_references.end());
  return set;
}

PermissionGroup build_group(const PermissionGroupData& data) {
  PermissionGroup group;
  if (data.has_default_set) group.default_set = default_set(data);
  // The default set above is built from the same default_commands, so each of its allow- members
  // gets a permission here.
  for (const std::string_view command : data.default_commands) add_command(group, command);
  for (const std::string_view command : data.other_commands) add_command(group, command);
  // The scope permission is added only when scope_id is non-empty. It is added after the commands,
  // so an identifier equal to a command's would be skipped by emplace.
  if (!data.scope_id.empty()) add_scope_permission(group, data);
  return group;
}

}  // namespace

// For example, (deny, "update_install") gives "deny-update-install". Only '_' is rewritten; every
// other character is kept as it is.
std::string permission_id(PermissionKind kind, std::string_view command) {
  std::string id = kind == PermissionKind::allow ? "allow-" : "deny-";
  for (const char c : command) id += c == '_' ? '-' : c;
  return id;
}

PermissionTable build_permission_table() {
  PermissionTable table;
  for (const PermissionGroupData& data : permission_group_data()) {
    table.emplace(data.name, build_group(data));
  }
  return table;
}

}  // namespace zolva::config
