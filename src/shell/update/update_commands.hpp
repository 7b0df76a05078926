#pragma once
// The bodies of the page commands `update_info` and `update_install`. Each call makes its
// own updater and asks the feed again; nothing is cached between calls. The commands take
// no arguments: whatever the page sent is not read.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "shell/update/updater.hpp"

namespace zolva::shell {

// `update_install`'s answer when nothing newer is offered.
inline constexpr std::string_view kUpToDate = "Programi është i përditësuar.";

// Worker thread only (blocks on the network). Null on any error and when nothing newer is
// offered; otherwise {"version": the offered version's canonical text, "notes": the notes
// or ""}, members in that order (`dump()` writes it compactly).
nlohmann::ordered_json update_info(const nlohmann::ordered_json& settings,
                                   const UpdaterContext& context);

// Worker thread only (blocks on the network, then starts the installer from it). The
// rejection text for the page: an error's text unchanged, or `kUpToDate`. When the
// installer starts the process ends inside; none is answered only if a test's exit hook
// returned.
std::optional<std::string> update_install(const nlohmann::ordered_json& settings,
                                          const UpdaterContext& context);

}  // namespace zolva::shell
