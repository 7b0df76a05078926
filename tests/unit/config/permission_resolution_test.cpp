/*
 * Checks how page_command_name prefixes command names, and how resolve_permissions expands granted
 * permission ids against a permission table into allowed commands, denied commands and global
 * scopes. The fixture builds the real table for each test. Its resolve helper turns a failed
 * resolution into a test failure and returns an empty result, so the checks can go on. The last
 * test feeds ids, and a hand-built table, that must each fail with an exact message.
 */
#include "config/permission_resolution.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace zolva::config {
namespace {

TEST(PageCommandName, PrefixesByGroup) {
  struct Case {
    std::string group;
    std::string command;
    std::string name;
  };
  // The __app-acl__ group leaves names bare, a core: prefix is dropped before plugin: is added,
  // and any other group name is used as it stands.
  const std::vector<Case> cases = {
      {"__app-acl__", "badge", "badge"},
      {"core:window", "title", "plugin:window|title"},
      {"core:app", "version", "plugin:app|version"},
      {"notification", "notify", "plugin:notification|notify"},
      {"window-state", "filename", "plugin:window-state|filename"},
  };
  for (const Case& c : cases) EXPECT_EQ(page_command_name(c.group, c.command), c.name);
}

class ResolutionTest : public ::testing::Test {
 protected:
  ResolvedCommands resolve(std::vector<std::string_view> granted) const {
    auto resolved = resolve_permissions(table_, granted);
    EXPECT_TRUE(resolved.has_value()) << resolved.error().text;
    return resolved.value_or(ResolvedCommands{});
  }
  const PermissionTable table_ = build_permission_table();
};

TEST_F(ResolutionTest, ExpandsNestedSets) {
  const ResolvedCommands core = resolve({"core:default"});
  // 92 = 8 app + 4 event + 5 image + 22 menu + 8 path + 1 resources + 12 tray + 4 webview + 28
  // window, the default member counts of the nine areas.
  EXPECT_EQ(core.allowed.size(), 92u);  // the nine area default sets
  EXPECT_TRUE(core.allowed.contains("plugin:window|title"));
  // A window command outside that area's default set must not be allowed.
  EXPECT_FALSE(core.allowed.contains("plugin:window|close"));
  EXPECT_TRUE(core.denied.empty());
}

// The deny- permissions exist for whoever grants them; nothing here does.
TEST_F(ResolutionTest, DenyPermissionsDeny) {
  const ResolvedCommands denied = resolve({"__app-acl__:deny-badge"});
  EXPECT_TRUE(denied.allowed.empty());
  EXPECT_EQ(denied.denied, std::set<std::string>{"badge"});
}

// The opener's default set brings two commands and an address scope for the whole plug-in,
// but no command for the scope permission.
TEST_F(ResolutionTest, ScopeOnlyPermissionsBecomeGlobalScopes) {
  const ResolvedCommands opener = resolve({"opener:default"});
  EXPECT_EQ(opener.allowed,
            (std::set<std::string>{"plugin:opener|open_url", "plugin:opener|reveal_item_in_dir"}));
  ASSERT_TRUE(opener.global_scopes.contains("opener"));
  EXPECT_EQ(opener.global_scopes.at("opener").size(), 4u);
}

TEST_F(ResolutionTest, RefusesWhatCannotBeResolved) {
  PermissionTable looping;
  // loop:default lists itself, so expansion must detect the cycle and not recurse without end.
  looping["loop"].default_set = PermissionSet{"default", "", {"loop:default"}};
  Permission scoped;
  scoped.id = "allow-x";
  scoped.allow_commands = {"x"};
  // A permission that carries both a command and a scope, which resolution must refuse.
  scoped.allow_scope = std::vector<nlohmann::json>{{{"url", "*"}}};
  looping["scoped"].permissions.emplace("allow-x", scoped);

  struct Case {
    const PermissionTable* table;
    std::string_view granted;
    std::string error;
  };
  const std::vector<Case> cases = {
      {&table_, "core:nothing", "unknown permission core:nothing"},
      {&table_, "nowhere:default", "unknown permission nowhere:default"},
      {&table_, "allow-badge", "permission allow-badge names no group"},
      {&looping, "loop:default", "permission set loop:default contains itself"},
      {&looping, "scoped:allow-x",
       "permission scoped:allow-x has a scope that grants cannot carry"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string_view> granted = {c.granted};
    const auto resolved = resolve_permissions(*c.table, granted);
    ASSERT_FALSE(resolved.has_value()) << c.granted;
    EXPECT_EQ(resolved.error().text, c.error);
  }
}

}  // namespace
}  // namespace zolva::config
