/*
 * Checks the gate that decides whether a page may run a command. decide takes the permission
 * authority, the command name, the parsed page address and the window and web-view labels, and
 * returns a Decision. The tests read it as either a Refused holding an error text or a Dispatch
 * holding the split name and the grants that matched. Underneath it, classify_page sorts the page
 * into local or remote, find_grants weighs allowed grants against denials, and split_command_name
 * breaks the name apart. Most tests use the program's real permission and grant tables; a few
 * build empty or altered tables to reach a single rule.
 */
#include "bridge/command_check.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "bridge/channel_protocol.hpp"
#include "config/build_settings.hpp"
#include "config/own_origin.hpp"
#include "config/permission_sets.hpp"

namespace zolva::bridge {
namespace {

// EXPECT_TRUE does not stop the test, so an address that fails to parse is reported and a default
// Url is returned. The loop then goes on and also shows which case went wrong.
base::Url url(const std::string& text) {
  auto parsed = base::parse_url(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(base::Url());
}

// Builds the authority from the program's own permission table and the grant table derived from
// it. If building the grants fails, that is recorded as a failure and an empty GrantTable is used
// instead, so the test does not crash.
std::unique_ptr<config::PermissionAuthority> program_authority() {
  auto sets = config::build_permission_table();
  auto grants = config::build_grant_table(sets);
  EXPECT_TRUE(grants.has_value());
  return std::make_unique<config::PermissionAuthority>(std::move(sets),
                                                       grants.value_or(config::GrantTable()));
}

// Which grant let a call through: "local", a remote pattern's source, or "refused".
std::string outcome(const Decision& decision) {
  if (const auto* refused = std::get_if<Refused>(&decision)) return refused->text;
  const auto& grants = std::get<Dispatch>(decision).grants;
  // A Dispatch with no grants is how unchecked calls come out, such as the channel fetch command
  // from an own page below.
  if (grants.empty()) return "no grant";
  // More than one match gets its own outcome text, so a case can never pass by reading only the
  // first of several grants.
  if (grants.size() > 1) return "several grants";
  if (std::holds_alternative<config::LocalOrigin>(grants[0].origin)) return "local";
  // A remote grant is named by its pattern's source text. This lets a case tell, for example, the
  // www pattern apart from the bare service pattern.
  return std::get<config::RemoteOrigin>(grants[0].origin).source;
}

TEST(CommandCheck, DecidesByOriginLabelAndName) {
  const auto authority = program_authority();
  const std::string host(config::SERVICE_HOST);
  const std::string own_host = "http://" + std::string(config::OWN_HOST);
  // Pages of the program's own origin are expected to come out as "local". The same host reached
  // over http or https does not.
  const std::string own = std::string(config::kOwnOrigin) + "/index.html";
  // Source text of the service's remote grant. The cases show that an explicit :443 and a path
  // with a query and fragment still match it, while :8443, plain http and the app subdomain do
  // not.
  const std::string service = "https://" + host + "/*";
  struct Case {
    std::string page;
    std::string window;
    std::string name;
    std::string outcome;
  };
  // As the expected outcomes show, "doc-3", "doc-12", "doc-1" and even the bare "doc-" pass, while
  // "doc1", "Main", "main2", "popup" and the empty label are refused. Commands match only by exact
  // name, so "Badge" fails where "badge" passes.
  const std::vector<Case> cases = {
      {own, "main", "badge", "local"},
      {own, "doc-3", "plugin:event|listen", "local"},
      {"https://" + host + "/patients?id=7#top", "main", "plugin:notification|notify", service},
      {"https://" + host + ":443/", "main", "update_info", service},
      {"https://www." + host + "/", "doc-12", "update_install", "https://www." + host + "/*"},
      {"http://localhost:8077", "main", "plugin:window|inner_size", "http://localhost:8077/*"},
      {"http://127.0.0.1:8077/x", "doc-1", "plugin:path|join", "http://127.0.0.1:8077/*"},
      {own, "doc-", "plugin:app|version", "local"},
      {own, "main", std::string(kChannelFetchCommand), "no grant"},
      // Refused: wrong port, scheme, host or loopback form.
      {"https://" + host + ":8443/", "main", "badge", "Command badge not allowed by ACL"},
      {"http://" + host + "/", "main", "badge", "Command badge not allowed by ACL"},
      {"https://app." + host + "/", "main", "badge", "Command badge not allowed by ACL"},
      {"http://localhost:3000/", "main", "plugin:notification|notify",
       "Command plugin:notification|notify not allowed by ACL"},
      {"http://[::1]:8077/", "main", "badge", "Command badge not allowed by ACL"},
      // Refused: the own host name is served by nothing of this program.
      {own_host + "/index.html", "doc-3", "plugin:event|listen",
       "Command plugin:event|listen not allowed by ACL"},
      {own_host + ":18300/", "main", "badge", "Command badge not allowed by ACL"},
      {"https://" + std::string(config::OWN_HOST) + "/", "main", "plugin:window|title",
       "Command plugin:window|title not allowed by ACL"},
      {"http://127.0.0.1/", "main", "badge", "Command badge not allowed by ACL"},
      // Refused: labels are whole and case-sensitive.
      {own, "Main", "badge", "Command badge not allowed by ACL"},
      {own, "main2", "plugin:app|name", "Command plugin:app|name not allowed by ACL"},
      {own, "popup", "update_info", "Command update_info not allowed by ACL"},
      {own, "", "badge", "Command badge not allowed by ACL"},
      {own, "doc1", "badge", "Command badge not allowed by ACL"},
      // Refused: commands outside the table, exact names only.
      {own, "main", "plugin:opener|open_url", "Command plugin:opener|open_url not allowed by ACL"},
      {own, "main", "plugin:window|close", "Command plugin:window|close not allowed by ACL"},
      {own, "main", "plugin:updater|check", "Command plugin:updater|check not allowed by ACL"},
      {own, "main", "Badge", "Command Badge not allowed by ACL"},
      {own, "main", "no_such_command", "Command no_such_command not allowed by ACL"},
  };
  for (const Case& c : cases) {
    // Every case passes the same text as window label and web-view label, so these cases cannot
    // tell the two labels apart.
    const Decision decision = decide(*authority, c.name, url(c.page), c.window, c.window);
    EXPECT_EQ(outcome(decision), c.outcome) << c.page << " " << c.window << " " << c.name;
  }
}

TEST(CommandCheck, DispatchNamesThePluginAndCommand) {
  const auto authority = program_authority();
  const base::Url own = url(std::string(config::kOwnOrigin) + "/");
  // Built from the own origin with a bare "/" path, so this is a local page.
  const Decision plugin = decide(*authority, "plugin:notification|notify", own, "main", "main");
  ASSERT_TRUE(std::holds_alternative<Dispatch>(plugin));
  EXPECT_EQ(std::get<Dispatch>(plugin).name,
            (CommandName{CommandKind::plugin, "notification", "notify"}));
  const Decision badge = decide(*authority, "badge", own, "main", "main");
  ASSERT_TRUE(std::holds_alternative<Dispatch>(badge));
  // An own command has an empty plugin part and the whole name as its command.
  EXPECT_EQ(std::get<Dispatch>(badge).name, (CommandName{CommandKind::own, "", "badge"}));
}

// Without the flag, the program's own commands pass for local pages without any grant.
TEST(CommandCheck, UncheckedOwnCommandsNeedOnlyALocalPage) {
  // With empty permission and grant tables nothing can match, so anything dispatched here got
  // through on the unchecked path alone.
  const config::PermissionAuthority authority(config::PermissionTable{}, config::GrantTable{});
  struct Case {
    std::string page;
    std::string name;
    bool dispatched;
  };
  // An own command from a local page is dispatched. The same command from the service page is
  // refused, and so is a plugin command from a local page.
  const std::vector<Case> cases = {
      {std::string(config::kOwnOrigin) + "/", "badge", true},
      {"https://" + std::string(config::SERVICE_HOST) + "/", "badge", false},
      {std::string(config::kOwnOrigin) + "/", "plugin:app|name", false},
  };
  for (const Case& c : cases) {
    const Decision decision = decide(authority, c.name, url(c.page), "main", "main");
    EXPECT_EQ(std::holds_alternative<Dispatch>(decision), c.dispatched) << c.page << " " << c.name;
  }
}

// A denial covering the page's origin wins over any grant; labels play no part in it.
TEST(CommandCheck, DenialsWin) {
  auto sets = config::build_permission_table();
  auto grants = config::build_grant_table(sets);
  ASSERT_TRUE(grants.has_value());
  // Copies the first allowed badge grant to use as a denial. The expectations below only hold if
  // it covers the local origin and not the service's.
  config::CommandGrant local_denial = grants->allowed.at("badge").front();
  // With its window patterns cleared, the denial still blocks a page labelled "main". That shows
  // labels are not consulted when denials are applied.
  local_denial.window_patterns.clear();
  grants->denied["badge"] = {local_denial};
  const config::PermissionAuthority authority(std::move(sets), std::move(*grants));
  const std::string own = std::string(config::kOwnOrigin) + "/";
  const std::string service = "https://" + std::string(config::SERVICE_HOST) + "/";
  // On the local page the denial removes the local grant, so nothing is left.
  EXPECT_TRUE(find_grants(authority, "badge", "main", "main", classify_page(url(own))).empty());
  // The service page lies outside the denial's origin, so its single remote grant survives.
  EXPECT_EQ(find_grants(authority, "badge", "main", "main", classify_page(url(service))).size(),
            1u);
}

// Only the very origin the program serves its pages from is local.
TEST(CommandCheck, ClassifiesPages) {
  const std::string own_host(config::OWN_HOST);
  const std::string own(config::kOwnOrigin);
  struct Case {
    std::string page;
    bool local;
  };
  // Only the own scheme with the own host and no explicit port counts as local. The own host over
  // http, https or ws, a subdomain, an explicit port, a missing host, other loopback names and
  // file addresses are all remote.
  const std::vector<Case> cases = {
      {own + "/index.html", true},
      {own, true},
      {own + "/fonts/x.woff2?v=1#top", true},
      {own + ":8080/", false},
      {std::string(config::OWN_SCHEME) + "://elsewhere/", false},
      {std::string(config::OWN_SCHEME) + ":/index.html", false},
      {"http://" + own_host + "/index.html", false},
      {"http://" + own_host + ":18300/", false},
      {"https://" + own_host + "/", false},
      {"https://" + own_host + ":9443/", false},
      {"ws://" + own_host + "/", false},
      {"https://x." + own_host + "/", false},
      {"http://ipc.localhost/", false},
      {"http://localhost/", false},
      {"http://127.0.0.1/", false},
      {"file:///index.html", false},
  };
  for (const Case& c : cases) {
    const PageClass page = classify_page(url(c.page));
    EXPECT_EQ(std::holds_alternative<LocalPage>(page), c.local) << c.page;
    // A remote page keeps its whole parsed address, path and query included, for later matching
    // against grant patterns.
    if (const auto* remote = std::get_if<RemotePage>(&page)) {
      EXPECT_EQ(remote->address, url(c.page)) << c.page;
    }
  }
}

TEST(CommandCheck, SplitsCommandNames) {
  struct Case {
    std::string name;
    CommandName split;
  };
  // Only the exact lowercase "plugin:" prefix marks a plugin command. The text up to the first "|"
  // is the plugin and the text up to the next "|" is the command, so "plugin:a|b|c" drops "|c" and
  // a name with no "|" gets an empty command.
  const std::vector<Case> cases = {
      {"badge", {CommandKind::own, "", "badge"}},
      {"plugin:window|title", {CommandKind::plugin, "window", "title"}},
      {"plugin:window", {CommandKind::plugin, "window", ""}},
      {"plugin:a|b|c", {CommandKind::plugin, "a", "b"}},
      {"plugin:|x", {CommandKind::plugin, "", "x"}},
      {"Plugin:window|title", {CommandKind::own, "", "Plugin:window|title"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_command_name(c.name), c.split) << c.name;
}

}  // namespace
}  // namespace zolva::bridge
