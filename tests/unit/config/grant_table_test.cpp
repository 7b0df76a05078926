/*
 * Builds the grant table from the real permission table and checks it command by command: exactly
 * 112 allowed command names, empty deny and scope lists, and five grants for each command in a
 * fixed origin order, each limited to the same two window patterns. The fixture's SetUp builds a
 * fresh table before each test. If building fails, SetUp fails the test and shows the builder's
 * error text. The last test shows that an empty permission table makes building fail on the first
 * grant it cannot resolve.
 */
#include "config/grant_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "config/build_settings.hpp"

namespace zolva::config {
namespace {

// Prepends the prefix to each command and keeps the input order, so an empty list gives an empty
// result.
std::vector<std::string> names_with_prefix(const std::string& prefix,
                                           const std::vector<std::string>& commands) {
  std::vector<std::string> names;
  for (const std::string& command : commands) names.push_back(prefix + command);
  return names;
}

// Every command pages may call, by group, as pages send them.
std::vector<std::string> expected_names() {
  // The order of the groups, and of the names within them, is free, because the flattened list is
  // sorted before it is returned.
  const std::vector<std::vector<std::string>> groups = {
      {"badge", "update_info", "update_install"},
      names_with_prefix("plugin:app|", {"bundle_type", "framework_version", "identifier", "name",
                                        "register_listener", "remove_listener",
                                        "supports_multiple_windows", "version"}),
      names_with_prefix("plugin:event|", {"emit", "emit_to", "listen", "unlisten"}),
      names_with_prefix("plugin:image|", {"from_bytes", "from_path", "new", "rgba", "size"}),
      names_with_prefix("plugin:menu|", {"append",
                                         "create_default",
                                         "get",
                                         "insert",
                                         "is_checked",
                                         "is_enabled",
                                         "items",
                                         "new",
                                         "popup",
                                         "prepend",
                                         "remove",
                                         "remove_at",
                                         "set_accelerator",
                                         "set_as_app_menu",
                                         "set_as_help_menu_for_nsapp",
                                         "set_as_window_menu",
                                         "set_as_windows_menu_for_nsapp",
                                         "set_checked",
                                         "set_enabled",
                                         "set_icon",
                                         "set_text",
                                         "text"}),
      names_with_prefix("plugin:notification|",
                        {"batch", "cancel", "check_permissions", "create_channel", "delete_channel",
                         "get_active", "get_pending", "is_permission_granted", "list_channels",
                         "notify", "permission_state", "register_action_types", "register_listener",
                         "remove_active", "remove_listener", "request_permission", "show"}),
      names_with_prefix("plugin:path|", {"basename", "dirname", "extname", "is_absolute", "join",
                                         "normalize", "resolve", "resolve_directory"}),
      names_with_prefix("plugin:resources|", {"close"}),
      names_with_prefix("plugin:tray|",
                        {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
                         "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
                         "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}),
      names_with_prefix("plugin:webview|", {"get_all_webviews", "internal_toggle_devtools",
                                            "webview_position", "webview_size"}),
      names_with_prefix("plugin:window|", {"activity_name",
                                           "available_monitors",
                                           "current_monitor",
                                           "cursor_position",
                                           "get_all_windows",
                                           "inner_position",
                                           "inner_size",
                                           "internal_toggle_maximize",
                                           "is_always_on_top",
                                           "is_closable",
                                           "is_decorated",
                                           "is_enabled",
                                           "is_focused",
                                           "is_fullscreen",
                                           "is_maximizable",
                                           "is_maximized",
                                           "is_minimizable",
                                           "is_minimized",
                                           "is_resizable",
                                           "is_visible",
                                           "monitor_from_point",
                                           "outer_position",
                                           "outer_size",
                                           "primary_monitor",
                                           "scale_factor",
                                           "scene_identifier",
                                           "theme",
                                           "title"}),
  };
  std::vector<std::string> names;
  for (const auto& group : groups) names.insert(names.end(), group.begin(), group.end());
  // Sorted because the test compares this list element by element with the names taken from
  // table_.allowed in iteration order, so that iteration must also come out in byte order.
  std::ranges::sort(names);
  return names;
}

class GrantTableTest : public ::testing::Test {
 protected:
  // The ASSERT ends the test when building fails and shows the error text. The table is moved out
  // only after that check, so *built is never read on failure.
  void SetUp() override {
    auto built = build_grant_table(build_permission_table());
    ASSERT_TRUE(built.has_value()) << built.error().text;
    table_ = std::move(*built);
  }
  // Default-constructed with the fixture, then filled by SetUp before each test body runs.
  GrantTable table_;
};

TEST_F(GrantTableTest, AllowsExactlyTheGrantedCommands) {
  std::vector<std::string> names;
  for (const auto& [name, grants] : table_.allowed) names.push_back(name);
  // 112 is the sum of the group sizes in expected_names: 3+8+4+5+22+17+8+1+12+4+28.
  EXPECT_EQ(names.size(), 112u);
  EXPECT_EQ(names, expected_names());
  EXPECT_TRUE(table_.denied.empty());
  EXPECT_TRUE(table_.command_scopes.empty());
  EXPECT_TRUE(table_.global_scopes.empty());
  EXPECT_TRUE(table_.checks_own_commands);
}

TEST_F(GrantTableTest, EveryCommandHasTheFiveGrantsInOrder) {
  const std::string host(SERVICE_HOST);
  // The four remote sources must follow the local origin in exactly this order; grants[i] is
  // checked against remote_sources[i - 1].
  const std::vector<std::string> remote_sources = {
      "https://" + host + "/*", "https://www." + host + "/*", "http://127.0.0.1:8077/*",
      "http://localhost:8077/*"};
  for (const auto& [name, grants] : table_.allowed) {
    // Tags each failure with the command name, since the loop covers all 112 commands.
    SCOPED_TRACE(name);
    // Stops the test when the count is off, so the index loop below never runs over a list of the
    // wrong length.
    ASSERT_EQ(grants.size(), 5u);
    EXPECT_TRUE(std::holds_alternative<LocalOrigin>(grants[0].origin));
    for (std::size_t i = 1; i < grants.size(); ++i) {
      const auto* remote = std::get_if<RemoteOrigin>(&grants[i].origin);
      // A non-remote origin stops the test before remote is dereferenced.
      ASSERT_NE(remote, nullptr);
      EXPECT_EQ(remote->source, remote_sources[i - 1]);
      // Only checks that a compiled pattern exists; which addresses it accepts is covered by the
      // origin pattern tests.
      EXPECT_NE(remote->pattern, nullptr);
    }
    for (const CommandGrant& grant : grants) {
      ASSERT_EQ(grant.window_patterns.size(), 2u);
      // "doc-*" first, then "main".
      EXPECT_TRUE(grant.window_patterns[0].matches("doc-"));
      EXPECT_FALSE(grant.window_patterns[0].matches("main"));
      EXPECT_TRUE(grant.window_patterns[1].matches("main"));
      EXPECT_FALSE(grant.window_patterns[1].matches("doc-1"));
      EXPECT_TRUE(grant.webview_patterns.empty());
      EXPECT_FALSE(grant.scope_key.has_value());
    }
  }
}

TEST(GrantTable, FailsWhenTheGrantsDoNotResolve) {
  // An empty table cannot resolve the first granted permission, so building fails and names that
  // permission.
  const auto built = build_grant_table(PermissionTable{});
  ASSERT_FALSE(built.has_value());
  EXPECT_EQ(built.error().text, "unknown permission core:default");
}

}  // namespace
}  // namespace zolva::config
