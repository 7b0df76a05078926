#pragma once
// Which page may send which page command: for every command pages may call, the origins
// and window labels it may be called from. Resolved once at start from the permission sets;
// immutable afterwards and safe to read from any thread.
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/glob.hpp"
#include "base/result.hpp"
#include "base/url_pattern.hpp"
#include "config/permission_sets.hpp"

namespace zolva::config {

// Pages of the program's own origin (see the page classification of the command check).
struct LocalOrigin {};

// Pages whose address matches `pattern`, compiled from `source`. Copies of a grant share the
// compiled pattern.
struct RemoteOrigin {
  std::string source;
  std::shared_ptr<const base::UrlPattern> pattern;
};

using GrantOrigin = std::variant<LocalOrigin, RemoteOrigin>;

struct CommandGrant {
  GrantOrigin origin;
  std::vector<base::GlobPattern> window_patterns;   // over the calling window's label
  std::vector<base::GlobPattern> webview_patterns;  // over the calling web view's label
  std::optional<std::uint64_t> scope_key;           // into GrantTable::command_scopes
};

// By command name as pages send it, compared byte by byte; every list is non-empty.
using GrantMap = std::map<std::string, std::vector<CommandGrant>>;
using ScopeValues = std::vector<nlohmann::json>;

struct GrantTable {
  GrantMap allowed;
  GrantMap denied;  // refused for a matching origin whatever `allowed` says
  std::map<std::uint64_t, ScopeValues> command_scopes;
  std::map<std::string, ScopeValues> global_scopes;  // by plug-in name
  // The program's own commands (names without "plugin:") need a grant like every other.
  bool checks_own_commands = false;
};

// The program grants the core default set, the notification default set and its own three
// commands, to the windows "doc-*" and "main", for its own pages and for the service's
// origins: https on SERVICE_HOST and on "www." + SERVICE_HOST, and http on port 8077 of
// 127.0.0.1 and of localhost. Every command gets the same five grants, local first.
// Fails when the grants do not resolve over `permissions` or a pattern does not compile.
// Runs on the configuration thread.
base::Result<GrantTable> build_grant_table(const PermissionTable& permissions);

}  // namespace zolva::config
