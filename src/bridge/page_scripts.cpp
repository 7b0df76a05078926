/*
 * Assembles the scripts injected into each web view from files embedded at build time. Template
 * files are filled by fill_template, each inserted value first written as a script-ready JSON
 * string, and multi-part scripts are joined in a fixed order. injection_list lays out the whole
 * list and marks which scripts run only in the top-level frame.
 */
#include "bridge/page_scripts.hpp"

#include <span>
#include <string_view>

#include "bridge/channel_protocol.hpp"
#include "bridge/json_text.hpp"
#include "bridge/script_template.hpp"
#include "page_script_files.hpp"

namespace zolva::bridge {

namespace {

using EmbeddedFile = std::span<const unsigned char> (*)();

// The system name the scripts see; the GTK backend runs on Linux.
constexpr std::string_view kOsName = "linux";

std::string_view text_of(EmbeddedFile file) {
  const auto bytes = file();
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string joined(std::span<const EmbeddedFile> files) {
  std::string text;
  // Files are appended back to back, in array order, with nothing between them.
  for (const auto file : files) text.append(text_of(file));
  return text;
}

// Plug-in scripts are function bodies; each gets a scope of its own.
std::string in_own_scope(std::string_view body) {
  return "(function () { " + std::string(body) + " })();";
}

std::string json_string(std::string_view text) {
  // The text becomes a quoted and escaped JSON string, so a key or label holding quotes or line
  // separators stays one string literal in the script.
  return script_json(nlohmann::json(text));
}

std::string transport_script(std::string_view invoke_key) {
  // Each placeholder gets a JSON string literal, except the payload encoder, which is script text
  // inserted as it stands.
  return fill_template(text_of(scripts::transport),
                       {{"__ZOLVA_INVOKE_KEY__", json_string(invoke_key)},
                        {"__ZOLVA_OS_NAME__", json_string(kOsName)},
                        {"__ZOLVA_CHANNEL_FETCH__", json_string(kChannelFetchCommand)},
                        {"__ZOLVA_ENCODE_PAYLOAD__", text_of(scripts::encode_payload)}});
}

std::string labels_script(std::string_view window_label, std::string_view webview_label) {
  return fill_template(text_of(scripts::labels),
                       {{"__ZOLVA_WINDOW_LABEL__", json_string(window_label)},
                        {"__ZOLVA_WEBVIEW_LABEL__", json_string(webview_label)}});
}

// The prototype freeze is off in this program, so the core script starts with the pattern.
std::string core_script() {
  // The pieces are joined in this order into one script, with no scope of their own.
  constexpr EmbeddedFile pieces[] = {scripts::core_pattern, scripts::core_routing,
                                     scripts::core_callbacks, scripts::core_channel,
                                     scripts::core_event};
  return joined(pieces);
}

std::string core_api_script() {
  constexpr EmbeddedFile parts[] = {
      scripts::core_api_core,           scripts::core_api_dpi,    scripts::core_api_event,
      scripts::core_api_image,          scripts::core_api_menu,   scripts::core_api_path,
      scripts::core_api_tray,           scripts::core_api_window, scripts::core_api_webview,
      scripts::core_api_webview_window, scripts::core_api_app,    scripts::core_api_mocks,
      scripts::core_api_shell};
  // All API parts share one function scope, so the names they declare are visible to one another
  // but stay out of the page's global scope.
  return "(function () {\n" + joined(parts) + "})();\n";
}

struct PluginScript {
  EmbeddedFile body;
  // False lets the script run in sub-frames as well.
  bool top_frame_only;
};

// In the order the plug-ins are registered: the framework's own first.
constexpr PluginScript kPluginScripts[] = {
    {scripts::plugin_path, true},    {scripts::plugin_event, true},
    {scripts::plugin_window, true},  {scripts::plugin_notification, false},
    {scripts::plugin_opener, false},
};

}  // namespace

std::vector<std::string> global_api_scripts() {
  return {core_api_script(), std::string(text_of(scripts::api_notification)),
          std::string(text_of(scripts::api_opener)), std::string(text_of(scripts::api_updater)),
          std::string(text_of(scripts::api_window_state))};
}

std::vector<PageScript> injection_list(const InjectionInputs& inputs) {
  // These four come first and run only in the top-level frame: the marker, then the transport, the
  // labels and the core.
  std::vector<PageScript> list{
      {std::string(text_of(scripts::shell_marker)), true},
      {transport_script(inputs.invoke_key), true},
      {labels_script(inputs.window_label, inputs.webview_label), true},
      {core_script(), true},
  };
  for (const auto& plugin : kPluginScripts) {
    list.push_back({in_own_scope(text_of(plugin.body)), plugin.top_frame_only});
  }
  // The global API scripts are taken from the inputs, as the configuration bundle holds them, and
  // each runs only in the top-level frame.
  for (const auto& script : inputs.global_api_scripts) list.push_back({script, true});
  return list;
}

}  // namespace zolva::bridge
