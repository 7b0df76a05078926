/*
 * Turns granted permission references into sets of allowed and denied page command names, plus
 * plug-in scopes. A resolver walks each reference depth first through default sets, named sets and
 * single permissions, and only single permissions add commands. Expansion of a set is guarded, so
 * a set that contains itself fails instead of looping.
 */
#include "config/permission_resolution.hpp"

#include <utility>

namespace zolva::config {

namespace {

struct Reference {
  std::string group;
  std::string id;
};

// "core:path:default" is the set "default" of the group "core:path": group names may hold
// ":" themselves, identifiers never do.
Reference split_reference(std::string_view reference, std::string_view own_group) {
  // The last colon splits: "core:path:default" gives group "core:path" and id "default"; a member
  // without a colon stays in the enclosing set's group.
  const auto colon = reference.rfind(':');
  if (colon == std::string_view::npos) return {std::string(own_group), std::string(reference)};
  return {std::string(reference.substr(0, colon)), std::string(reference.substr(colon + 1))};
}

class Resolver {
 public:
  explicit Resolver(const PermissionTable& table) : table_(table) {}

  base::Result<void> resolve(const Reference& reference) {
    const auto group = table_.find(reference.group);
    if (group == table_.end()) return unknown(reference);
    const PermissionGroup& found = group->second;
    // "default" goes to the default set first, then to named sets, then to single permissions, so
    // a set shadows a permission with the same id.
    if (reference.id == "default" && found.default_set) {
      return expand(reference, *found.default_set);
    }
    if (const auto set = found.sets.find(reference.id); set != found.sets.end()) {
      return expand(reference, set->second);
    }
    if (const auto permission = found.permissions.find(reference.id);
        permission != found.permissions.end()) {
      return add(reference.group, permission->second);
    }
    return unknown(reference);
  }

  // Moves the results out; call it once, after every resolve.
  ResolvedCommands take() { return std::move(commands_); }

 private:
  base::Result<void> expand(const Reference& reference, const PermissionSet& set) {
    const std::string key = reference.group + ":" + reference.id;
    // A key already being expanded means a cycle. Keys are erased afterwards, so one set reached
    // along two paths resolves twice without error.
    if (!expanding_.insert(key).second) {
      return base::fail("permission set " + key + " contains itself");
    }
    for (const std::string& member : set.members) {
      // Members are resolved relative to this set's group.
      ZOLVA_TRY(resolve(split_reference(member, reference.group)));
    }
    expanding_.erase(key);
    return {};
  }

  base::Result<void> add(const std::string& group, const Permission& permission) {
    const bool names_commands =
        !permission.allow_commands.empty() || !permission.deny_commands.empty();
    // Deny scopes are refused, as are allow scopes on a permission that also names commands; only
    // scope-only permissions add scopes.
    if (permission.deny_scope || (permission.allow_scope && names_commands)) {
      return base::fail("permission " + group + ":" + permission.id +
                        " has a scope that grants cannot carry");
    }
    if (permission.allow_scope) {
      // Scopes gather per plug-in: the opener's scope permission appends its addresses under
      // "opener".
      auto& scopes = commands_.global_scopes[std::string(plugin_of(group))];
      scopes.insert(scopes.end(), permission.allow_scope->begin(), permission.allow_scope->end());
    }
    for (const std::string& command : permission.allow_commands) {
      // These are sets, so a command granted by several permissions appears once.
      commands_.allowed.insert(page_command_name(group, command));
    }
    for (const std::string& command : permission.deny_commands) {
      commands_.denied.insert(page_command_name(group, command));
    }
    return {};
  }

  static base::Result<void> unknown(const Reference& reference) {
    return base::fail("unknown permission " + reference.group + ":" + reference.id);
  }

  const PermissionTable& table_;
  std::set<std::string> expanding_;
  ResolvedCommands commands_;
};

}  // namespace

std::string_view plugin_of(std::string_view group) {
  constexpr std::string_view kCorePrefix = "core:";
  // "core:window" gives "window"; "opener" stays as it is.
  if (group.starts_with(kCorePrefix)) group.remove_prefix(kCorePrefix.size());
  return group;
}

std::string page_command_name(std::string_view group, std::string_view command) {
  // Example: ("core:window", "title") gives "plugin:window|title", while the program's own group
  // gives the bare command, such as "badge".
  if (group == kAppAclGroup) return std::string(command);
  return "plugin:" + std::string(plugin_of(group)) + "|" + std::string(command);
}

base::Result<ResolvedCommands> resolve_permissions(const PermissionTable& table,
                                                   std::span<const std::string_view> granted) {
  Resolver resolver(table);
  for (const std::string_view reference : granted) {
    // Top-level references need a group, since there is no enclosing set to take one from.
    if (reference.find(':') == std::string_view::npos) {
      return base::fail("permission " + std::string(reference) + " names no group");
    }
    ZOLVA_TRY(resolver.resolve(split_reference(reference, "")));
  }
  return resolver.take();
}

}  // namespace zolva::config
