// The decision on a page command, over the program's own grant table. Input, by lines: the
// page's address, the command name, the window label, the web view label.
#include <memory>
#include <string>
#include <variant>

#include "bridge/channel_protocol.hpp"
#include "bridge/command_check.hpp"
#include "config/permission_sets.hpp"
#include "fuzz_input.hpp"

namespace {

using namespace zolva;
using zolva::fuzz::check;

const config::PermissionAuthority& program_authority() {
  static const auto authority = [] {
    auto sets = config::build_permission_table();
    auto grants = config::build_grant_table(sets);
    check(grants.has_value(), "the program's grants resolve");
    return std::make_unique<config::PermissionAuthority>(std::move(sets), std::move(*grants));
  }();
  return *authority;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto lines = fuzz::split(fuzz::as_text(data, size), '\n');
  if (lines.size() < 4) return 0;
  const auto page = base::parse_url(lines[0]);
  if (!page) return 0;
  const auto decision = bridge::decide(program_authority(), lines[1], *page, lines[2], lines[3]);
  const auto* dispatch = std::get_if<bridge::Dispatch>(&decision);
  if (dispatch == nullptr) return 0;
  const bool needs_grant =
      lines[1] != bridge::kChannelFetchCommand &&
      (dispatch->name.kind == bridge::CommandKind::plugin ||
       std::holds_alternative<bridge::RemotePage>(bridge::classify_page(*page)));
  check(!needs_grant || !dispatch->grants.empty(), "a command runs only under a grant");
  return 0;
}
