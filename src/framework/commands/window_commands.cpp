/*
 * Serves the window plug-in's read-only queries and its maximize toggle. handle_command looks the
 * command up by exact name in two tables. A kWindowQueries entry first resolves its target through
 * named_window, which takes the `label` argument or falls back to the caller's window. A
 * kProgramQueries entry needs only the App and the arguments. Each entry yields JSON or a failure,
 * which answer_with hands back to the page, and the window_geometry helpers give sizes, positions
 * and monitors one shared shape.
 */
#include "framework/commands/window_commands.hpp"

#include "framework/app.hpp"
#include "framework/commands/command_table.hpp"
#include "framework/commands/window_geometry.hpp"

namespace zolva::framework {

namespace {

using Answer = base::Result<nlohmann::ordered_json>;
using platform::Window;

// Unwraps a platform result into JSON; a failure passes through ZOLVA_TRY unchanged instead of
// being converted.
template <class T>
Answer as_json(base::Result<T> value) {
  return nlohmann::ordered_json(ZOLVA_TRY(value));
}

Answer size_answer(base::Result<platform::Size> size) {
  return size_json(ZOLVA_TRY(size));
}

Answer position_answer(base::Result<platform::Position> position) {
  return position_json(ZOLVA_TRY(position));
}

// One traits() read serves every flag query; the member pointer picks the field, so
// &WindowTraits::closable answers is_closable.
Answer trait(const Window& window, bool platform::WindowTraits::*flag) {
  auto traits = ZOLVA_TRY(window.traits());
  return traits.*flag;
}

// Uses the window's outer rectangle and picks the monitor that shows the largest part of it; the
// answer is null when the window overlaps no monitor.
Answer current_monitor(App& app, Window& window) {
  auto position = ZOLVA_TRY(window.outer_position());
  auto size = ZOLVA_TRY(window.outer_size());
  return monitor_json(monitor_showing(app.platform().monitors(), {position, size}));
}

// Both reads must succeed before anything changes. A window that is not maximizable is left as it
// is, and every successful outcome answers null.
Answer toggle_maximize(App&, Window& window) {
  auto maximized = ZOLVA_TRY(window.is_maximized());
  auto traits = ZOLVA_TRY(window.traits());
  if (!traits.maximizable) return nullptr;
  ZOLVA_TRY(maximized ? window.unmaximize() : window.maximize());
  return nullptr;
}

struct WindowQuery {
  std::string_view name;
  Answer (*run)(App&, Window&);
};

// Every entry runs against the window that named_window resolved, so even theme fails when `label`
// names no window.
constexpr WindowQuery kWindowQueries[] = {
    {"scale_factor", [](App&, Window& w) { return as_json(w.scale_factor()); }},
    {"inner_position", [](App&, Window& w) { return position_answer(w.inner_position()); }},
    {"outer_position", [](App&, Window& w) { return position_answer(w.outer_position()); }},
    {"inner_size", [](App&, Window& w) { return size_answer(w.inner_size()); }},
    {"outer_size", [](App&, Window& w) { return size_answer(w.outer_size()); }},
    {"is_fullscreen", [](App&, Window& w) { return as_json(w.is_fullscreen()); }},
    {"is_minimized", [](App&, Window& w) { return as_json(w.is_minimized()); }},
    {"is_maximized", [](App&, Window& w) { return as_json(w.is_maximized()); }},
    {"is_focused", [](App&, Window& w) { return as_json(w.is_focused()); }},
    {"is_decorated", [](App&, Window& w) { return as_json(w.is_decorated()); }},
    {"is_visible", [](App&, Window& w) { return as_json(w.is_visible()); }},
    {"is_resizable", [](App&, Window& w) { return trait(w, &platform::WindowTraits::resizable); }},
    {"is_maximizable",
     [](App&, Window& w) { return trait(w, &platform::WindowTraits::maximizable); }},
    {"is_minimizable",
     [](App&, Window& w) { return trait(w, &platform::WindowTraits::minimizable); }},
    {"is_closable", [](App&, Window& w) { return trait(w, &platform::WindowTraits::closable); }},
    {"is_enabled", [](App&, Window& w) { return trait(w, &platform::WindowTraits::enabled); }},
    {"is_always_on_top",
     [](App&, Window& w) { return trait(w, &platform::WindowTraits::always_on_top); }},
    {"title", [](App&, Window& w) { return as_json(w.title()); }},
    {"theme",
     [](App& app, Window&) -> Answer {
       // Reads the platform's theme, not the window's, so every window reports the same value.
       return app.platform().theme() == platform::Theme::dark ? "dark" : "light";
     }},
    // Names that only other systems give their windows.
    {"activity_name", [](App&, Window&) -> Answer { return nullptr; }},
    {"scene_identifier", [](App&, Window&) -> Answer { return nullptr; }},
    {"current_monitor", &current_monitor},
    {"internal_toggle_maximize", &toggle_maximize},
};

// Labels come in the order app.windows() yields them; the answer is an empty array when no window
// exists.
Answer all_windows(App& app, const CommandArguments&) {
  nlohmann::ordered_json labels = nlohmann::ordered_json::array();
  for (const auto& window : app.windows()) labels.push_back(window->label());
  return labels;
}

Answer primary_monitor(App& app, const CommandArguments&) {
  const auto monitors = app.platform().monitors();
  // The first monitor the platform lists counts as primary; the answer is null when the list is
  // empty.
  return monitors.empty() ? nlohmann::ordered_json() : monitor_json(monitors.front());
}

Answer available_monitors(App& app, const CommandArguments&) {
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (const auto& monitor : app.platform().monitors()) all.push_back(monitor_json(monitor));
  return all;
}

Answer monitor_from_point(App& app, const CommandArguments& arguments) {
  auto x = ZOLVA_TRY(arguments.number("x"));
  auto y = ZOLVA_TRY(arguments.number("y"));
  // A point that rounds beyond the 32-bit range answers null rather than failing; x = 1e12 is an
  // example.
  const auto point = rounded_position(x, y);
  if (!point) return monitor_json(std::nullopt);
  return monitor_json(monitor_at(app.platform().monitors(), *point));
}

Answer cursor_position(App& app, const CommandArguments&) {
  return position_answer(app.platform().cursor_position());
}

struct ProgramQuery {
  std::string_view name;
  Answer (*run)(App&, const CommandArguments&);
};

constexpr ProgramQuery kProgramQueries[] = {
    {"get_all_windows", &all_windows},           {"primary_monitor", &primary_monitor},
    {"available_monitors", &available_monitors}, {"monitor_from_point", &monitor_from_point},
    {"cursor_position", &cursor_position},
};

}  // namespace

// `key` defaults to "label". When the arguments lack it, the calling web view's window is used; a
// wrongly typed value fails in optional_text before any lookup.
base::Result<std::shared_ptr<platform::Window>> named_window(App& app, const Invoke& invoke,
                                                             const CommandArguments& arguments,
                                                             std::string_view key) {
  auto label = ZOLVA_TRY(arguments.optional_text(key));
  const std::string& wanted = label.value_or(invoke.window_label());
  auto window = app.window(wanted);
  // The error names the label that was looked for, whether it was given or defaulted.
  if (!window) return base::fail("window `" + wanted + "` not found");
  return window;
}

CommandOutcome WindowCommands::handle_command(App& app, std::string_view command,
                                              const Invoke& invoke) {
  // Window queries are tried before program queries. A name found in neither table returns
  // not_found, so the framework can report an unknown command.
  const CommandArguments arguments(command, invoke.arguments());
  for (const auto& query : kWindowQueries) {
    if (query.name != command) continue;
    // The window is resolved inside the answer, so a missing window becomes a failed answer rather
    // than an unhandled command.
    answer_with(invoke, [&]() -> Answer {
      auto window = ZOLVA_TRY(named_window(app, invoke, arguments));
      return query.run(app, *window);
    });
    return CommandOutcome::handled;
  }
  for (const auto& query : kProgramQueries) {
    if (query.name != command) continue;
    answer_with(invoke, [&] { return query.run(app, arguments); });
    return CommandOutcome::handled;
  }
  return CommandOutcome::not_found;
}

}  // namespace zolva::framework
