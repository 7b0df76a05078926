#pragma once
// Who an event is for, and who hears it.
//
// Every window of this program holds one web view labelled like the window, so the kinds
// that name a window, a web view or both all name the same page.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "framework/commands/command_arguments.hpp"

namespace zolva::framework {

struct EventTarget {
  enum class Kind { any, any_label, app, window, webview, webview_window };
  Kind kind = Kind::any;
  std::string label;  // for every kind but `any` and `app`
  friend bool operator==(const EventTarget&, const EventTarget&) = default;
};

// {kind: "Any" | "AnyLabel" | "App" | "Window" | "Webview" | "WebviewWindow", label}, the
// label with the labelled kinds only; a missing or null target is `any`.
base::Result<EventTarget> read_event_target(const CommandArguments& arguments,
                                            std::string_view key);

// Names of letters, digits and "-", "/", ":", "_", like the framework's own "zolva://resize".
base::Result<std::string> read_event_name(const CommandArguments& arguments, std::string_view key);

// Whether a listener that asked for `filter`, in the page of window `page`, hears an event
// sent to `target`. An event for every target reaches everyone; one for the program only
// those who asked for the program; one for a labelled window reaches the listeners that
// named that label, and the plain listeners of that window's own page.
bool hears(const EventTarget& filter, std::string_view page, const EventTarget& target);

}  // namespace zolva::framework
