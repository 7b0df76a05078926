// The core page API. It assigns window.__SHELL__ with the groups core, app, event, image, menu,
// path, tray, dpi, webview, webviewWindow, window and mocks. The script is made of the
// core_api_*.js files joined in one function scope, in this order: core, dpi, event, image,
// menu, path, tray, window, webview, webview_window, app, mocks, shell.
//
// Wire shapes of the framework's commands; the native side implements them from this list.
// Every command takes one JSON object (an empty one when nothing is said below) and answers
// JSON; a failure's value is a string.
//
//   Size        {type: "Logical" | "Physical", width, height}; answered as {width, height},
//               always in physical pixels
//   Position    {type: "Logical" | "Physical", x, y}; answered as {x, y}, physical
//   Monitor     {name, scaleFactor, position: {x, y}, size: {width, height},
//                workArea: {position: {x, y}, size: {width, height}}}, physical
//   Resource    a number `rid` naming a native object; images and tray icons travel as their
//               rid, menus and menu items as [rid, kind]
//   Image arg   a rid, a file path, or an array of bytes of an encoded image (PNG, ...)
//   Channel     "__CHANNEL__:" followed by its id; messages arrive as the shell sends them
//   Target      {kind: "Any" | "AnyLabel" | "App" | "Window" | "Webview" | "WebviewWindow",
//                label} (label with AnyLabel, Window, Webview and WebviewWindow only)
//
// core       plugin:resources|close {rid}
//            plugin:<plugin>|check_permissions, request_permissions -> the plug-in's answer
//            plugin:<plugin>|register_listener {event, handler: Channel}
//            plugin:<plugin>|remove_listener {event, channelId}
// app        plugin:app|name, version, identifier, bundle_type, framework_version -> string
//            plugin:app|supports_multiple_windows -> bool
//            plugin:app|register_listener {event: "back-button", handler}; remove_listener
//            plugin:app|app_show, app_hide, exit {code}, set_app_theme {theme},
//            default_window_icon -> rid | null, fetch_data_store_identifiers -> [string],
//            remove_data_store {identifier}, set_dock_visibility {visible}
// event      plugin:event|listen {event, target, handler: Channel} -> eventId (number); the
//            channel carries {event, id, payload}
//            plugin:event|unlisten {event, eventId}
//            plugin:event|emit {event, payload}; emit_to {target, event, payload}
// image      plugin:image|new {rgba: [bytes], width, height} -> rid
//            plugin:image|from_bytes {bytes: [bytes]} -> rid; from_path {path} -> rid
//            plugin:image|rgba {rid} -> [bytes]; size {rid} -> {width, height}
// menu       kind is "Menu", "Submenu", "MenuItem", "Check", "Icon" or "Predefined"; an item
//            tuple is [rid, id, kind]
//            plugin:menu|new {kind, options, handler: Channel} -> [rid, id]; options
//            {id, text, enabled, accelerator, checked, icon, item (a predefined item's name),
//            items: [[rid, kind]]}, each optional; the channel carries the clicked item's id
//            plugin:menu|create_default -> [rid, id]
//            plugin:menu|append, prepend {rid, kind, items: [[rid, kind]]}
//            plugin:menu|insert {rid, kind, items, position}
//            plugin:menu|remove {rid, kind, item: [rid, kind]}
//            plugin:menu|remove_at {rid, kind, position} -> item tuple | null
//            plugin:menu|items {rid, kind} -> [item tuple]
//            plugin:menu|get {rid, kind, id} -> item tuple | null
//            plugin:menu|popup {rid, kind, window: label | null, at: Position | null}
//            plugin:menu|set_as_app_menu {rid} -> item tuple | null (the menu it replaced)
//            plugin:menu|set_as_window_menu {rid, window: label | null} -> item tuple | null
//            plugin:menu|set_as_windows_menu_for_nsapp, set_as_help_menu_for_nsapp {rid}
//            plugin:menu|text {rid, kind} -> string; set_text {rid, kind, text}
//            plugin:menu|is_enabled {rid, kind} -> bool; set_enabled {rid, kind, enabled}
//            plugin:menu|set_accelerator {rid, kind, accelerator: string | null}
//            plugin:menu|is_checked {rid} -> bool; set_checked {rid, checked}
//            plugin:menu|set_icon {rid, kind, icon: Image arg | null}
// path       plugin:path|resolve_directory {directory: BaseDirectory, path: string | null}
//            plugin:path|resolve, join {paths: [string]} -> string
//            plugin:path|normalize, dirname, extname {path} -> string
//            plugin:path|basename {path, ext: string | null} -> string
//            plugin:path|is_absolute {path} -> bool
// tray       plugin:tray|new {options, handler: Channel} -> [rid, id]; options {id, icon,
//            menu, tooltip, title, tempDirPath, iconAsTemplate, showMenuOnLeftClick}, each
//            optional; the channel carries tray events {type, id, position, button, buttonState}
//            plugin:tray|get_by_id {id} -> rid | null; remove_by_id {id}
//            plugin:tray|set_icon {rid, icon}, set_menu {rid, menu}, set_tooltip {rid, tooltip},
//            set_title {rid, title}, set_visible {rid, visible}, set_temp_dir_path {rid, path},
//            set_icon_as_template {rid, asTemplate}, set_show_menu_on_left_click {rid, onLeft},
//            set_icon_with_as_template {rid, icon, asTemplate}
// window     plugin:window|get_all_windows -> [label]
//            plugin:window|<query> {label}: scale_factor -> number; inner_position,
//            outer_position -> {x, y}; inner_size, outer_size -> {width, height}; title ->
//            string; theme -> "light" | "dark" | null; activity_name, scene_identifier ->
//            string | null; current_monitor -> Monitor | null; is_fullscreen, is_minimized,
//            is_maximized, is_focused, is_decorated, is_resizable, is_maximizable,
//            is_minimizable, is_closable, is_visible, is_enabled, is_always_on_top -> bool
//            plugin:window|primary_monitor -> Monitor | null; available_monitors -> [Monitor]
//            plugin:window|monitor_from_point {x, y} -> Monitor | null
//            plugin:window|cursor_position -> {x, y}
//            plugin:window|internal_toggle_maximize {label}
//            plugin:window|<change> {label, value}: every other method of a window, named in
//            snake case (set_title, show, close, start_dragging, ...); value as the method got it
//            plugin:window|create {options: {label, url, title, ...}}
// webview    plugin:webview|get_all_webviews -> [{label, windowLabel}]
//            plugin:webview|webview_position {label} -> {x, y}; webview_size {label} ->
//            {width, height}
//            plugin:webview|internal_toggle_devtools {label} (no member sends it)
//            plugin:webview|<change> {label, value}: webview_close, webview_show, webview_hide,
//            set_webview_position, set_webview_size, set_webview_focus, set_webview_zoom,
//            set_webview_background_color, set_webview_auto_resize, clear_all_browsing_data,
//            print, reparent (value: the new window's label)
//            plugin:webview|create_webview {windowLabel, options: {label, url, ...}}
//            plugin:webview|create_webview_window {options: {label, url, ...}}
"use strict";

const internals = window.__ZOLVA_INTERNALS__;
const hook = internals.serializeHook;
const invoke = (cmd, args = {}, options = undefined) => internals.invoke(cmd, args, options);
const snakeCase = (name) => name.replace(/[A-Z]/g, (letter) => `_${letter.toLowerCase()}`);
// A window or web view given as an object or by its label.
const labelOf = (target) => (target && typeof target === "object" ? target.label : target);

// A native object the page holds by id.
class Resource {
  #rid;

  constructor(rid) {
    this.#rid = rid;
  }

  get rid() {
    return this.#rid;
  }

  close() {
    return invoke("plugin:resources|close", { rid: this.#rid });
  }

  [hook]() {
    return this.#rid;
  }
}

class PluginListener {
  constructor(plugin, event, channelId) {
    Object.assign(this, { plugin, event, channelId });
  }

  unregister() {
    internals.unregisterCallback(this.channelId);
    const { event, channelId } = this;
    return invoke(`plugin:${this.plugin}|remove_listener`, { event, channelId });
  }
}

async function addPluginListener(plugin, event, handler) {
  const channel = new internals.Channel(handler);
  try {
    await invoke(`plugin:${plugin}|register_listener`, { event, handler: channel });
  } catch (error) {
    internals.unregisterCallback(channel.id);
    throw error;
  }
  return new PluginListener(plugin, event, channel.id);
}

const core = Object.freeze({
  invoke,
  transformCallback: (callback, once) => internals.transformCallback(callback, once),
  Channel: internals.Channel,
  Resource,
  PluginListener,
  addPluginListener,
  checkPermissions: (plugin) => invoke(`plugin:${plugin}|check_permissions`),
  requestPermissions: (plugin) => invoke(`plugin:${plugin}|request_permissions`),
  convertFileSrc: (filePath, protocol) => internals.convertFileSrc(filePath, protocol),
  isShell: () => window.isShell === true,
  // The key of the serialisation hook: an object with a method under this key is sent as
  // what the method returns.
  SERIALIZE_HOOK: hook,
});
