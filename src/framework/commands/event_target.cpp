/*
 * Reads the target and the name of an event from a page's command arguments and decides whether a
 * listener hears an event. A target's `kind` is looked up by its exact page name in kKinds, and
 * only the kinds that labelled() accepts carry a label. hears() compares a listener's filter, and
 * the page it sits in, with the event's target.
 */
#include "framework/commands/event_target.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace zolva::framework {

namespace {

using Kind = EventTarget::Kind;

// Matched by exact, case-sensitive string, so "window" or "any" fall through to the
// unknown-variant error.
constexpr std::array<std::pair<std::string_view, Kind>, 6> kKinds{{
    {"Any", Kind::any},
    {"AnyLabel", Kind::any_label},
    {"App", Kind::app},
    {"Window", Kind::window},
    {"Webview", Kind::webview},
    {"WebviewWindow", Kind::webview_window},
}};

// Four of the six kinds carry a label; `any` and `app` never do.
bool labelled(Kind kind) {
  return kind != Kind::any && kind != Kind::app;
}

bool allowed_in_name(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '/' || c == ':' || c == '_';
}

}  // namespace

base::Result<EventTarget> read_event_target(const CommandArguments& arguments,
                                            std::string_view key) {
  const auto* given = arguments.optional_value(key);
  if (given == nullptr) return EventTarget{};
  if (!given->is_object()) return std::unexpected(arguments.mismatch(key, *given, "a target"));
  const auto kind = given->find("kind");
  if (kind == given->end() || !kind->is_string()) {
    return std::unexpected(arguments.invalid(key, "a target needs a `kind`"));
  }
  // A label sent with `Any` or `App` is ignored; a labelled kind without a string label is
  // refused.
  for (const auto& [name, known] : kKinds) {
    if (name != kind->get_ref<const std::string&>()) continue;
    if (!labelled(known)) return EventTarget{known, {}};
    const auto label = given->find("label");
    if (label == given->end() || !label->is_string()) {
      return std::unexpected(arguments.invalid(
          key, "a target of the kind `" + std::string(name) + "` needs a `label`"));
    }
    return EventTarget{known, label->get<std::string>()};
  }
  return std::unexpected(
      arguments.invalid(key, "unknown variant " + kind->dump() +
                                 ", expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, "
                                 "`WebviewWindow`"));
}

base::Result<std::string> read_event_name(const CommandArguments& arguments, std::string_view key) {
  auto name = arguments.text(key);
  if (!name) return name;
  // An empty name is refused, as is any name with another character: "my event" fails on its
  // space.
  if (name->empty() || !std::ranges::all_of(*name, allowed_in_name)) {
    return std::unexpected(arguments.invalid(
        key, "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."));
  }
  return name;
}

// With target {window, "main"}: filter {any} in page "main" hears it, in page "other" does not;
// filter {webview, "main"} hears it; filter {app} does not.
bool hears(const EventTarget& filter, std::string_view page, const EventTarget& target) {
  if (target.kind == Kind::any) return true;
  if (target.kind == Kind::app) return filter.kind == Kind::app;
  if (filter.kind == Kind::any) return page == target.label;
  return labelled(filter.kind) && filter.label == target.label;
}

}  // namespace zolva::framework
