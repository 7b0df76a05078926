#pragma once
// The scripts every web view runs at the start of each document, before the document's own:
// they build the page API (`__SHELL__`), replace `Notification` and carry page commands to the
// shell. The scripts themselves are .js files embedded at build time. Safe on any thread.
#include <string>
#include <vector>

namespace zolva::bridge {

struct PageScript {
  std::string source;
  bool top_frame_only = true;
  friend bool operator==(const PageScript&, const PageScript&) = default;
};

// The five global API scripts, in this order: the core API (assigns `__SHELL__`), then the
// notification, opener, updater and window-state plug-ins' APIs (each adds its group to
// `__SHELL__` when it exists). Start-up puts them into the configuration bundle.
std::vector<std::string> global_api_scripts();

struct InjectionInputs {
  std::string invoke_key;
  std::string window_label;
  std::string webview_label;
  std::vector<std::string> global_api_scripts;  // as the configuration bundle holds them
};

// The injection list of one web view, in the order the scripts must run: the shell marker,
// the transport (holding the invoke key), the labels, the core script, the plug-ins' page
// scripts (path, event, window, notification, opener; each in a scope of its own), then the
// global API scripts. All but the notification and opener plug-ins' scripts are for the
// top-level frame only; those two cope with frames that lack the bridge.
std::vector<PageScript> injection_list(const InjectionInputs& inputs);

}  // namespace zolva::bridge
