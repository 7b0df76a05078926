// Test helper: prints the injection list that the bridge builds for one web view as JSON,
// [{"source": text, "topFrameOnly": bool}, ...], so that the page-script tests run exactly
// what a web view gets. Arguments: invoke key, window label, web-view label.
#include <iostream>

#include <nlohmann/json.hpp>

#include "bridge/page_scripts.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: " << argv[0] << " INVOKE_KEY WINDOW_LABEL WEBVIEW_LABEL\n";
    return 2;
  }
  const auto list = zolva::bridge::injection_list(
      {argv[1], argv[2], argv[3], zolva::bridge::global_api_scripts()});
  auto entries = nlohmann::json::array();
  for (const auto& script : list) {
    entries.push_back({{"source", script.source}, {"topFrameOnly", script.top_frame_only}});
  }
  std::cout << entries.dump() << '\n';
  return 0;
}
