/*
 * Checks the permission table that build_permission_table returns: which groups exist and in what
 * order, how many commands, permissions and default members each holds, and the rules its ids
 * follow. Each group maps permission ids to permissions that hold allow or deny command lists and
 * an optional scope, plus an optional default set whose members are ids. permission_id forms an id
 * from a kind and a command. The tests call it directly and also use it to check every stored id.
 */
#include "config/permission_sets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace zolva::config {
namespace {

class PermissionSetsTest : public ::testing::Test {
 protected:
  const PermissionTable table_ = build_permission_table();
};

// Sums allow_commands over every permission in the group, so deny permissions add nothing and the
// result is the number of allowed commands.
std::size_t count_commands(const PermissionGroup& group) {
  std::size_t commands = 0;
  for (const auto& [id, permission] : group.permissions) {
    commands += permission.allow_commands.size();
  }
  return commands;
}

TEST_F(PermissionSetsTest, GroupsHaveTheirCommandsAndDefaultSets) {
  struct Case {
    std::string group;
    std::size_t commands;
    std::size_t permissions;
    std::size_t default_members;  // 0: no default set
    std::string first_member;
    std::string last_member;
  };
  // The permission count is twice the command count in every group but opener, where
  // allow-default-urls adds one to 2 × 3. A default set may hold fewer members than the group has
  // commands, as in core:webview, with 4 of 18.
  const std::vector<Case> cases = {
      {"__app-acl__", 3, 6, 0, "", ""},
      {"core", 0, 0, 9, "core:path:default", "core:tray:default"},
      {"core:app", 16, 32, 8, "allow-version", "allow-supports-multiple-windows"},
      {"core:event", 4, 8, 4, "allow-listen", "allow-emit-to"},
      {"core:image", 5, 10, 5, "allow-new", "allow-size"},
      {"core:menu", 22, 44, 22, "allow-new", "allow-set-icon"},
      {"core:path", 8, 16, 8, "allow-resolve-directory", "allow-is-absolute"},
      {"core:resources", 1, 2, 1, "allow-close", "allow-close"},
      {"core:tray", 12, 24, 12, "allow-new", "allow-set-show-menu-on-left-click"},
      {"core:webview", 18, 36, 4, "allow-get-all-webviews", "allow-internal-toggle-devtools"},
      {"core:window", 79, 158, 28, "allow-get-all-windows", "allow-internal-toggle-maximize"},
      {"notification", 17, 34, 17, "allow-is-permission-granted", "allow-permission-state"},
      {"opener", 3, 7, 3, "allow-open-url", "allow-default-urls"},
      {"updater", 4, 8, 4, "allow-check", "allow-download-and-install"},
      {"window-state", 3, 6, 3, "allow-filename", "allow-save-window-state"},
  };
  std::vector<std::string> names;
  for (const auto& [name, group] : table_) names.push_back(name);
  std::vector<std::string> expected_names;
  for (const Case& c : cases) expected_names.push_back(c.group);
  EXPECT_EQ(names, expected_names);  // byte order, "__app-acl__" first

  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    const PermissionGroup& group = table_.at(c.group);
    EXPECT_EQ(count_commands(group), c.commands);
    EXPECT_EQ(group.permissions.size(), c.permissions);
    if (c.default_members == 0) {
      EXPECT_FALSE(group.default_set.has_value());
      continue;
    }
    ASSERT_TRUE(group.default_set.has_value());
    const auto& members = group.default_set->members;
    // Stops the test here so that front() and back() are never called on an empty member list.
    ASSERT_EQ(members.size(), c.default_members);
    EXPECT_EQ(members.front(), c.first_member);
    EXPECT_EQ(members.back(), c.last_member);
  }
}

TEST_F(PermissionSetsTest, TotalsCountEveryGroup) {
  std::size_t commands = 0;
  std::size_t allow = 0;
  std::size_t deny = 0;
  for (const auto& [name, group] : table_) {
    commands += count_commands(group);
    for (const auto& [id, permission] : group.permissions) {
      (id.starts_with("allow-") ? allow : deny) += 1;
    }
  }
  // 195 = 3+16+4+5+22+8+1+12+18+79+17+3+4+3. Any id not starting with "allow-" counts as a deny,
  // and allow is one higher because allow-default-urls names no command.
  EXPECT_EQ(commands, 195u);
  EXPECT_EQ(allow, 196u);
  EXPECT_EQ(deny, 195u);
}

TEST(PermissionId, SpellsCommandsWithHyphens) {
  struct Case {
    PermissionKind kind;
    std::string command;
    std::string id;
  };
  // Underscores in the command become hyphens, and the kind supplies the allow- or deny- prefix.
  const std::vector<Case> cases = {
      {PermissionKind::allow, "set_size_constraints", "allow-set-size-constraints"},
      {PermissionKind::deny, "set_size_constraints", "deny-set-size-constraints"},
      {PermissionKind::allow, "badge", "allow-badge"},
      {PermissionKind::deny, "update_info", "deny-update-info"},
  };
  for (const Case& c : cases) EXPECT_EQ(permission_id(c.kind, c.command), c.id) << c.command;
}

// Every permission but the opener's scope allows or denies exactly one command, and is named
// after it; every allowed command has its deny- twin.
TEST_F(PermissionSetsTest, PermissionsFollowTheIdentifierRule) {
  for (const auto& [name, group] : table_) {
    for (const auto& [id, permission] : group.permissions) {
      SCOPED_TRACE(name + " " + id);
      EXPECT_EQ(permission.id, id);
      EXPECT_FALSE(permission.description || permission.target_platforms ||
                   permission.permission_version || permission.deny_scope);
      // allow-default-urls is skipped after the shared checks, because it carries a scope and no
      // command.
      if (name == "opener" && id == "allow-default-urls") continue;
      EXPECT_FALSE(permission.allow_scope);
      const bool allows = !permission.allow_commands.empty();
      // Whichever list is non-empty decides the kind, and that list must then hold the only
      // command.
      const auto& commands = allows ? permission.allow_commands : permission.deny_commands;
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(allows ? permission.deny_commands.size() : permission.allow_commands.size(), 0u);
      EXPECT_EQ(id, permission_id(allows ? PermissionKind::allow : PermissionKind::deny,
                                  commands.front()));
      if (allows) {
        // Each allow- permission must have its deny- twin in the same group, which fits the equal
        // command and deny totals above.
        EXPECT_TRUE(group.permissions.contains(permission_id(PermissionKind::deny, commands[0])));
      }
    }
  }
}

TEST_F(PermissionSetsTest, OwnGroupHasSixPermissionsAndNoSets) {
  const PermissionGroup& own = table_.at(std::string(kAppAclGroup));
  struct Case {
    std::string id;
    std::vector<std::string> allow;
    std::vector<std::string> deny;
  };
  const std::vector<Case> cases = {
      {"allow-badge", {"badge"}, {}},
      {"allow-update-info", {"update_info"}, {}},
      {"allow-update-install", {"update_install"}, {}},
      {"deny-badge", {}, {"badge"}},
      {"deny-update-info", {}, {"update_info"}},
      {"deny-update-install", {}, {"update_install"}},
  };
  ASSERT_EQ(own.permissions.size(), cases.size());
  // Walks the map in iteration order, so the cases list the ids in byte order, with all allow- ids
  // before the deny- ids. The size ASSERT keeps the iterator from running past end().
  auto permission = own.permissions.begin();
  for (const Case& c : cases) {
    EXPECT_EQ(permission->first, c.id);
    EXPECT_EQ(permission->second.allow_commands, c.allow);
    EXPECT_EQ(permission->second.deny_commands, c.deny);
    ++permission;
  }
}

TEST_F(PermissionSetsTest, DefaultSetsAreNamedDefaultAndNothingElseExists) {
  for (const auto& [name, group] : table_) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(group.sets.empty());
    EXPECT_FALSE(group.global_scope_schema.has_value());
    if (!group.default_set) continue;
    EXPECT_EQ(group.default_set->id, "default");
    EXPECT_EQ(group.default_set->description, "");
    // Core's members are set ids from other groups rather than its own permissions, so the member
    // check below skips it.
    if (name == "core") continue;
    // Outside core, members are this group's own allow- permissions.
    for (const std::string& member : group.default_set->members) {
      EXPECT_TRUE(member.starts_with("allow-") && group.permissions.contains(member)) << member;
    }
  }
}

TEST_F(PermissionSetsTest, CoreDefaultNamesTheAreaSetsInOrder) {
  const std::vector<std::string> expected = {
      "core:path:default",      "core:event:default", "core:window:default",
      "core:webview:default",   "core:app:default",   "core:image:default",
      "core:resources:default", "core:menu:default",  "core:tray:default"};
  EXPECT_EQ(table_.at("core").default_set->members, expected);
}

TEST_F(PermissionSetsTest, OpenerDefaultUrlsIsTheOnlyScope) {
  const PermissionGroup& opener = table_.at("opener");
  const Permission& urls = opener.permissions.at("allow-default-urls");
  EXPECT_TRUE(urls.allow_commands.empty());
  EXPECT_TRUE(urls.deny_commands.empty());
  ASSERT_TRUE(urls.allow_scope.has_value());
  // Four url patterns in this order; the vectors are compared element by element, so the order
  // matters.
  const std::vector<nlohmann::json> expected = {
      {{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}};
  EXPECT_EQ(*urls.allow_scope, expected);
  // open_path has its permissions although no default set holds them.
  EXPECT_TRUE(opener.permissions.contains("allow-open-path"));
  const auto& members = opener.default_set->members;
  EXPECT_EQ(std::ranges::count(members, "allow-open-path"), 0);
}

}  // namespace
}  // namespace zolva::config
