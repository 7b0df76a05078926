#pragma once
// The program's windows: one look and one set of policies for all of them.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "base/result.hpp"
#include "framework/app.hpp"
#include "platform/platform.hpp"

namespace zolva::shell {

inline constexpr std::string_view kMainWindow = "main";
inline constexpr platform::Colour BACKGROUND_COLOUR{0x0F, 0x0B, 0x29, 0xFF};

// A page of the program's own origin, by its path ("index.html").
struct OwnPage {
  std::string path;
};
// A full address elsewhere.
struct ExternalUrl {
  std::string url;
};
using WindowAddress = std::variant<OwnPage, ExternalUrl>;

// Any thread; returns once the main thread has created the window. The window is
// created hidden and is neither shown nor focused here.
base::Result<std::shared_ptr<platform::Window>> build_window(framework::App& app, std::string label,
                                                             const WindowAddress& address);

// Main thread: un-minimizes, shows and focuses "main"; failures are ignored.
void show_main_window(framework::App& app);

// Numbers the pop-up windows "doc-1", "doc-2", ...; a number is used up even when its
// window cannot be built.
inline std::atomic<std::uint64_t> POPUP_SEQUENCE{1};

// A pop-up worker thread's body: builds "doc-<n>" on `url` and, once the main thread has
// made it, sizes, centres, shows and focuses it there. Failures leave nothing behind.
void open_popup_window(framework::App& app, std::string url);

}  // namespace zolva::shell
