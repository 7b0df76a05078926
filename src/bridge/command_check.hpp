#pragma once
// The decision on one page command: may this page, in this window, call this command? Every
// command passes it after the invoke key and before anything handles it.
// Called on the thread that delivers the command (the main thread); safe on any thread.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/url.hpp"
#include "config/grant_table.hpp"
#include "config/permission_authority.hpp"

namespace zolva::bridge {

// The program's own pages, which the grants call local.
struct LocalPage {};
// Any other page, judged by its address.
struct RemotePage {
  base::Url address;
};
using PageClass = std::variant<LocalPage, RemotePage>;

// Whether two page addresses have one origin as the grant check sees pages: the same scheme,
// host and port, for the program's own scheme as for the web's.
bool same_origin(const base::Url& one, const base::Url& other);

// A page is local only when it has the scheme, host and port of the origin this program
// serves its own pages from ("zolva://localhost"). Every other page is remote: also
// http(s)://zolva.localhost, which reaches the loopback like every "*.localhost" name but is
// served by nothing of this program, and every other address on the loopback.
PageClass classify_page(const base::Url& page);

// The grants of `name` that cover a call from `page` in the window and web view with these
// labels, in table order; empty when none does, or when a denial covers the page's origin.
// Takes the authority's lock for the look-up only.
std::vector<config::CommandGrant> find_grants(const config::PermissionAuthority& authority,
                                              std::string_view name, std::string_view window_label,
                                              std::string_view webview_label,
                                              const PageClass& page);

// A name "plugin:<plugin>|<command>" addresses a plug-in; any other is the program's own.
enum class CommandKind { own, plugin };

struct CommandName {
  CommandKind kind = CommandKind::own;
  std::string plugin;   // empty for the program's own commands
  std::string command;  // the text after "|" for a plug-in (may be empty), else the whole name
  friend bool operator==(const CommandName&, const CommandName&) = default;
};

CommandName split_command_name(std::string_view name);

// The call may not run; `text` is the error value the page receives.
struct Refused {
  std::string text;
};

// The call goes to the program's command handler or to the plug-in `name.plugin`, with the
// grants that allowed it (none for the one command that needs no grant).
struct Dispatch {
  CommandName name;
  std::vector<config::CommandGrant> grants;
};

using Decision = std::variant<Refused, Dispatch>;

// A command without a covering grant is refused with "Command <name> not allowed by ACL",
// whether or not anything would handle it. The channel-fetch command needs no grant. The
// program's own commands need one as well while the table checks them.
Decision decide(const config::PermissionAuthority& authority, std::string_view name,
                const base::Url& page_address, std::string_view window_label,
                std::string_view webview_label);

}  // namespace zolva::bridge
