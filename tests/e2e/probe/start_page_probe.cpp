// A test-only stand-in for the main window: the start page from the packed asset table, in the
// real GTK backend, with an observer script that reports what the page shows. The product has
// no test hooks, so the end-to-end tests read the page through this probe instead.
//
// stdout: one JSON object per line whenever the page's state changes (see
// observe_start_page.js), with "ms", the milliseconds since the probe started, added.
// stdin: one command per line, "retry" (press the button) or "online" (the system reports the
// network back); end of input quits with exit code 0.
// argv[1], optional: a time scale; the page's timers then fire that many times sooner.
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "config/asset_table.hpp"
#include "config/own_origin.hpp"
#include "platform/gtk/gtk_platform.hpp"
#include "probe_scripts.hpp"

namespace zolva::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// The program's window background, which the page's own background fades into.
constexpr platform::Colour kBackground{0x0F, 0x0B, 0x29, 0xFF};

std::string text_of(std::span<const unsigned char> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The own origin as the product serves it; the probe's window is always the one that asks.
void serve_own_origin(platform::Platform& platform, const config::AssetTable& assets) {
  platform.register_scheme(
      std::string(config::OWN_SCHEME),
      [&assets](platform::SchemeRequest request, platform::SchemeResponder respond) {
        auto answer = config::answer_own_origin(assets, request.uri, config::kOwnOrigin);
        platform::SchemeResponse response{answer.status, {}, std::move(answer.body)};
        for (auto& [name, value] : answer.headers) response.headers.push_back({name, value});
        respond(std::move(response));
      });
}

// Main thread: one line on stdout, flushed at once so the test sees it when it happens.
void print_state(const std::string& message, Clock::time_point started) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
  nlohmann::ordered_json line{{"ms", ms}};
  const auto state = nlohmann::ordered_json::parse(message, nullptr, false);
  if (state.is_object()) {
    line.update(state);
  } else {
    line["unreadable"] = message;
  }
  std::cout << line.dump() << std::endl;
}

std::string timer_scaling(double scale) {
  std::string script = text_of(scripts::scale_timers());
  const std::string_view placeholder = "TIME_SCALE";
  // Not printf: GTK has applied the user's locale, whose decimal separator may be a comma.
  char number[32];
  const auto written = std::to_chars(std::begin(number), std::end(number), scale).ptr;
  script.replace(script.find(placeholder), placeholder.size(), number, written - number);
  return script;
}

platform::WindowOptions start_page_window(const platform::Platform& platform,
                                          Clock::time_point started, double time_scale) {
  platform::WindowOptions options;
  options.label = "main";
  options.title = "Zolva";
  options.url = config::own_origin_url("index.html");
  options.inner_size = {1360, 860};
  options.visible = true;
  options.background = kBackground;
  // A browser-data folder of its own, so the probe never shares state with the program.
  options.profile_folder = platform.known_folder(platform::KnownFolder::data_home)
                               .value_or(std::filesystem::temp_directory_path()) /
                           "zolva-start-page-probe";
  if (time_scale != 1) options.user_scripts.push_back({timer_scaling(time_scale), true});
  options.user_scripts.push_back({text_of(scripts::observe_start_page()), true});
  options.handlers.script_message = [started](const platform::ScriptMessage& message) {
    print_state(message.text, started);
  };
  return options;
}

// Reader thread: turns each stdin line into a script run on the main thread; end of input
// asks the main loop to quit, which is the only way the probe ends by itself.
void read_commands(platform::Platform& platform, std::shared_ptr<platform::Window> window) {
  const std::map<std::string, std::string, std::less<>> commands{
      {"retry", text_of(scripts::click_retry())},
      {"online", text_of(scripts::go_online())},
  };
  std::string line;
  while (std::getline(std::cin, line)) {
    const auto found = commands.find(line);
    if (found == commands.end()) {
      std::cerr << "zolva_start_page_probe: unknown command \"" << line
                << "\" (known: retry, online)\n";
      continue;
    }
    platform.post_to_main([window, source = found->second] { window->evaluate_script(source); });
  }
  platform.post_to_main([&platform] { platform.quit(0); });
}

int run(double time_scale) {
  const auto started = Clock::now();
  auto made = platform::gtk::make_gtk_platform();
  if (!made) {
    std::cerr << "zolva_start_page_probe: " << made.error().text << '\n';
    return 1;
  }
  platform::Platform& platform = **made;
  const config::AssetTable assets(config::embedded_assets());
  serve_own_origin(platform, assets);
  auto window = platform.create_window(start_page_window(platform, started, time_scale));
  if (!window) {
    std::cerr << "zolva_start_page_probe: " << window.error().text << '\n';
    return 1;
  }
  std::thread commands(read_commands, std::ref(platform), *window);
  const int exit_code = platform.run([] {});
  // The loop only quits after the reader has seen the end of input, so this returns at once.
  commands.join();
  return exit_code;
}

}  // namespace

}  // namespace zolva::e2e

int main(int argc, char** argv) {
  const double time_scale = argc > 1 ? std::strtod(argv[1], nullptr) : 1;
  if (!(time_scale > 0)) {
    std::cerr << "zolva_start_page_probe: the time scale must be a positive number\n";
    return 2;
  }
  return zolva::e2e::run(time_scale);
}
