/*
 * Decides whether a page may run a command. decide splits the name and classes the page as this
 * program's own origin or a remote address. It reads the matching grants and the
 * checks_own_commands flag in a single read_grants call, so both come from one table. In
 * matching_grants a deny entry whose origin matches beats everything; otherwise each allow entry
 * whose origin matches and whose webview or window patterns match the labels is kept. An empty
 * result means refusal, except for own commands from local pages when the table does not check
 * them, and for the channel fetch command.
 */
#include "bridge/command_check.hpp"

#include <algorithm>
#include <utility>

#include "bridge/channel_protocol.hpp"
#include "config/own_origin.hpp"

namespace zolva::bridge {

namespace {

using config::CommandGrant;
using config::GrantTable;

// Where this program serves its own pages. The text is a constant that always parses.
const base::Url& own_origin_url() {
  // Built once on first use; a failed parse would leave a default Url.
  static const base::Url url = base::parse_url(config::kOwnOrigin).value_or(base::Url());
  return url;
}

bool origin_matches(const CommandGrant& grant, const PageClass& page) {
  // A local grant matches only local pages; a remote grant matches only remote pages whose address
  // its pattern accepts.
  if (std::holds_alternative<config::LocalOrigin>(grant.origin)) {
    return std::holds_alternative<LocalPage>(page);
  }
  const auto* remote = std::get_if<RemotePage>(&page);
  return remote != nullptr &&
         std::get<config::RemoteOrigin>(grant.origin).pattern->test(remote->address);
}

bool any_matches(const std::vector<base::GlobPattern>& patterns, std::string_view label) {
  return std::ranges::any_of(patterns,
                             [&](const base::GlobPattern& glob) { return glob.matches(label); });
}

std::vector<CommandGrant> matching_grants(const GrantTable& table, std::string_view name,
                                          std::string_view window_label,
                                          std::string_view webview_label, const PageClass& page) {
  const std::string key(name);
  if (const auto denied = table.denied.find(key); denied != table.denied.end()) {
    // Deny entries are judged by origin alone; window and webview labels play no part.
    if (std::ranges::any_of(denied->second, [&](const CommandGrant& grant) {
          return origin_matches(grant, page);
        })) {
      return {};
    }
  }
  const auto allowed = table.allowed.find(key);
  if (allowed == table.allowed.end()) return {};
  std::vector<CommandGrant> kept;
  for (const CommandGrant& grant : allowed->second) {
    // One matching label is enough, the webview's or the window's.
    if (origin_matches(grant, page) && (any_matches(grant.webview_patterns, webview_label) ||
                                        any_matches(grant.window_patterns, window_label))) {
      kept.push_back(grant);
    }
  }
  return kept;
}

}  // namespace

bool same_origin(const base::Url& one, const base::Url& other) {
  return one.scheme == other.scheme && one.host == other.host && one.port == other.port;
}

PageClass classify_page(const base::Url& page) {
  if (same_origin(page, own_origin_url())) return LocalPage{};
  return RemotePage{page};
}

std::vector<CommandGrant> find_grants(const config::PermissionAuthority& authority,
                                      std::string_view name, std::string_view window_label,
                                      std::string_view webview_label, const PageClass& page) {
  return authority.read_grants([&](const GrantTable& table) {
    return matching_grants(table, name, window_label, webview_label, page);
  });
}

// "plugin:fs|read" gives plugin "fs" and command "read"; "plugin:fs" gives command "";
// "plugin:a|b|c" gives command "b"; any other name is an own command with no plugin.
CommandName split_command_name(std::string_view name) {
  constexpr std::string_view kPluginPrefix = "plugin:";
  if (!name.starts_with(kPluginPrefix)) return {CommandKind::own, "", std::string(name)};
  const std::string_view rest = name.substr(kPluginPrefix.size());
  const auto bar = rest.find('|');
  std::string_view command;
  if (bar != std::string_view::npos) {
    command = rest.substr(bar + 1);
    command = command.substr(0, command.find('|'));
  }
  return {CommandKind::plugin, std::string(rest.substr(0, bar)), std::string(command)};
}

Decision decide(const config::PermissionAuthority& authority, std::string_view name,
                const base::Url& page_address, std::string_view window_label,
                std::string_view webview_label) {
  CommandName command = split_command_name(name);
  const PageClass page = classify_page(page_address);
  struct Lookup {
    std::vector<CommandGrant> grants;
    bool checks_own_commands;
  };
  Lookup lookup = authority.read_grants([&](const GrantTable& table) {
    // Grants are matched on the full name, not the split one.
    return Lookup{matching_grants(table, name, window_label, webview_label, page),
                  table.checks_own_commands};
  });
  const bool unchecked_own = command.kind == CommandKind::own &&
                             std::holds_alternative<LocalPage>(page) && !lookup.checks_own_commands;
  // Any other empty result is refused; in the two exempt cases the dispatch may carry no grants.
  if (!unchecked_own && name != kChannelFetchCommand && lookup.grants.empty()) {
    return Refused{"Command " + std::string(name) + " not allowed by ACL"};
  }
  return Dispatch{std::move(command), std::move(lookup.grants)};
}

}  // namespace zolva::bridge
