/*
 * Holds the fifteen permission groups as static tables: for each group, the commands its default
 * set allows, what else that set references, the commands it leaves out, and, for the opener
 * group, an address scope. Everything lives in static storage, so the span handed out stays valid
 * for the whole run.
 */
#include "config/permission_groups.hpp"

#include "config/permission_sets.hpp"

namespace zolva::config {

namespace {

// The program's own commands; granted one by one, so the group has no default set.
constexpr std::string_view kAppAclCommands[] = {"badge", "update_info", "update_install"};

// Entries are references to other groups' default sets. The resolver splits each at its last
// colon, so "core:path:default" names the set "default" of the group "core:path". Granting
// "core:default" therefore reaches all nine.
constexpr std::string_view kCoreDefault[] = {
    "core:path:default",      "core:event:default", "core:window:default",
    "core:webview:default",   "core:app:default",   "core:image:default",
    "core:resources:default", "core:menu:default",  "core:tray:default",
};

// Commands that share a name across groups stay distinct once turned into page names:
// "register_listener" here becomes "plugin:app|register_listener", and the notification one
// becomes "plugin:notification|register_listener". One entry is the named constant
// kFrameworkVersionCommand rather than a literal.
constexpr std::string_view kAppDefault[] = {
    "version",
    "name",
    kFrameworkVersionCommand,
    "identifier",
    "bundle_type",
    "register_listener",
    "remove_listener",
    "supports_multiple_windows",
};
// Commands of core:app that its default set leaves out, so core:default does not grant them.
constexpr std::string_view kAppOther[] = {
    "app_show",
    "app_hide",
    "exit",
    "set_app_theme",
    "fetch_data_store_identifiers",
    "remove_data_store",
    "default_window_icon",
    "set_dock_visibility",
};

// Event commands; their page names take the form "plugin:event|listen".
constexpr std::string_view kEventDefault[] = {"listen", "unlisten", "emit", "emit_to"};

// "new" also appears for menu and tray; the group prefix keeps them apart as "plugin:image|new",
// "plugin:menu|new" and "plugin:tray|new".
constexpr std::string_view kImageDefault[] = {"new", "from_bytes", "from_path", "rgba", "size"};

// Menu commands, all in the default set; the core:menu group lists no others.
constexpr std::string_view kMenuDefault[] = {
    "new",
    "append",
    "prepend",
    "insert",
    "remove",
    "remove_at",
    "items",
    "get",
    "popup",
    "create_default",
    "set_as_app_menu",
    "set_as_window_menu",
    "text",
    "set_text",
    "is_enabled",
    "set_enabled",
    "set_accelerator",
    "set_as_windows_menu_for_nsapp",
    "set_as_help_menu_for_nsapp",
    "is_checked",
    "set_checked",
    "set_icon",
};

// Path commands; their page names start "plugin:path|" because the "core:" prefix is dropped from
// the group name.
constexpr std::string_view kPathDefault[] = {
    "resolve_directory", "resolve", "normalize", "join",
    "dirname",           "extname", "basename",  "is_absolute",
};

// A single command; its page name is "plugin:resources|close".
constexpr std::string_view kResourcesDefault[] = {"close"};

// Tray commands, all granted through core:default.
constexpr std::string_view kTrayDefault[] = {
    "new",
    "get_by_id",
    "remove_by_id",
    "set_icon",
    "set_menu",
    "set_tooltip",
    "set_title",
    "set_visible",
    "set_temp_dir_path",
    "set_icon_as_template",
    "set_icon_with_as_template",
    "set_show_menu_on_left_click",
};

// Pages may read web-view state; everything that makes or changes a web view stays native.
constexpr std::string_view kWebviewDefault[] = {"get_all_webviews", "webview_position",
                                                "webview_size", "internal_toggle_devtools"};
// Kept out of the web-view default set, so core:default does not grant them.
constexpr std::string_view kWebviewOther[] = {
    "create_webview",
    "create_webview_window",
    "webview_close",
    "webview_show",
    "webview_hide",
    "set_webview_size",
    "set_webview_position",
    "set_webview_focus",
    "set_webview_zoom",
    "set_webview_auto_resize",
    "set_webview_background_color",
    "reparent",
    "clear_all_browsing_data",
    "print",
};

// Pages may read window, monitor and cursor state; every change of a window stays native,
// except the maximize toggle that a double click on a drag region sends.
constexpr std::string_view kWindowDefault[] = {
    "get_all_windows",    "scale_factor",
    "inner_position",     "outer_position",
    "inner_size",         "outer_size",
    "is_fullscreen",      "is_minimized",
    "is_maximized",       "is_focused",
    "is_decorated",       "is_resizable",
    "is_maximizable",     "is_minimizable",
    "is_closable",        "is_visible",
    "is_enabled",         "title",
    "current_monitor",    "primary_monitor",
    "monitor_from_point", "available_monitors",
    "cursor_position",    "theme",
    "is_always_on_top",   "activity_name",
    "scene_identifier",   "internal_toggle_maximize",
};
// Window changes kept out of the default set; "toggle_maximize" is here, while the default set
// holds only "internal_toggle_maximize".
constexpr std::string_view kWindowOther[] = {
    "create",
    "close",
    "destroy",
    "show",
    "hide",
    "center",
    "maximize",
    "unmaximize",
    "minimize",
    "unminimize",
    "toggle_maximize",
    "set_focus",
    "set_focusable",
    "set_title",
    "set_size",
    "set_min_size",
    "set_max_size",
    "set_size_constraints",
    "set_position",
    "set_prevent_overflow",
    "set_resizable",
    "set_maximizable",
    "set_minimizable",
    "set_closable",
    "set_enabled",
    "set_decorations",
    "set_shadow",
    "set_effects",
    "set_always_on_top",
    "set_always_on_bottom",
    "set_visible_on_all_workspaces",
    "set_content_protected",
    "set_fullscreen",
    "set_simple_fullscreen",
    "set_skip_taskbar",
    "set_icon",
    "set_overlay_icon",
    "set_progress_bar",
    "set_badge_count",
    "set_badge_label",
    "set_title_bar_style",
    "set_theme",
    "set_background_color",
    "set_cursor_grab",
    "set_cursor_visible",
    "set_cursor_icon",
    "set_cursor_position",
    "set_ignore_cursor_events",
    "start_dragging",
    "start_resize_dragging",
    "request_user_attention",
};

// Granted as a whole through "notification:default", which the grant table lists directly rather
// than through core:default.
constexpr std::string_view kNotificationDefault[] = {
    "is_permission_granted",
    "request_permission",
    "notify",
    "register_action_types",
    "register_listener",
    "remove_listener",
    "cancel",
    "get_pending",
    "remove_active",
    "get_active",
    "check_permissions",
    "show",
    "batch",
    "list_channels",
    "delete_channel",
    "create_channel",
    "permission_state",
};

// The opener default set holds these two commands and, after them, the scope permission below.
constexpr std::string_view kOpenerDefault[] = {"open_url", "reveal_item_in_dir"};
// This reference has no colon, so it resolves inside the opener group itself, where it names the
// scope-only permission.
constexpr std::string_view kOpenerDefaultReferences[] = {"allow-default-urls"};
// Left out of the default set.
constexpr std::string_view kOpenerOther[] = {"open_path"};
// The addresses the opener's own page command may open; no page is granted that command.
constexpr std::string_view kOpenerDefaultUrls[] = {"mailto:*", "tel:*", "http://*", "https://*"};

// Neither this set nor the window-state one appears in the core default list above.
constexpr std::string_view kUpdaterDefault[] = {"check", "download", "install",
                                                "download_and_install"};

constexpr std::string_view kWindowStateDefault[] = {"filename", "restore_state",
                                                    "save_window_state"};

// Each group appears once; keep new groups in byte order of name, as the header states. Only the
// opener group carries a scope, and its identifier is also the last member of that group's default
// set.
constexpr PermissionGroupData kGroups[] = {
    {.name = kAppAclGroup, .has_default_set = false, .other_commands = kAppAclCommands},
    {.name = "core", .has_default_set = true, .default_references = kCoreDefault},
    {.name = "core:app",
     .has_default_set = true,
     .default_commands = kAppDefault,
     .other_commands = kAppOther},
    {.name = "core:event", .has_default_set = true, .default_commands = kEventDefault},
    {.name = "core:image", .has_default_set = true, .default_commands = kImageDefault},
    {.name = "core:menu", .has_default_set = true, .default_commands = kMenuDefault},
    {.name = "core:path", .has_default_set = true, .default_commands = kPathDefault},
    {.name = "core:resources", .has_default_set = true, .default_commands = kResourcesDefault},
    {.name = "core:tray", .has_default_set = true, .default_commands = kTrayDefault},
    {.name = "core:webview",
     .has_default_set = true,
     .default_commands = kWebviewDefault,
     .other_commands = kWebviewOther},
    {.name = "core:window",
     .has_default_set = true,
     .default_commands = kWindowDefault,
     .other_commands = kWindowOther},
    {.name = "notification", .has_default_set = true, .default_commands = kNotificationDefault},
    {.name = "opener",
     .has_default_set = true,
     .default_commands = kOpenerDefault,
     .default_references = kOpenerDefaultReferences,
     .other_commands = kOpenerOther,
     .scope_id = kOpenerDefaultReferences[0],
     .scope_urls = kOpenerDefaultUrls},
    {.name = "updater", .has_default_set = true, .default_commands = kUpdaterDefault},
    {.name = "window-state", .has_default_set = true, .default_commands = kWindowStateDefault},
};

}  // namespace

// The span views static storage and stays valid for the whole run.
std::span<const PermissionGroupData> permission_group_data() {
  return kGroups;
}

}  // namespace zolva::config
