#include "platform/gtk/dangerous_file.hpp"

#include <gio/gio.h>

#include <array>
#include <fstream>

#include "platform/gtk/glib_handles.hpp"

namespace zolva::platform::gtk {

namespace {

// As many bytes as the content sniffers look at.
constexpr std::size_t kSniffedBytes = 4096;

// Types whose default program runs them, and installer packages. Subtypes count too.
constexpr const char* kRunnableTypes[] = {
    "application/x-executable",
    "application/x-pie-executable",
    "application/x-sharedlib",
    "application/x-shellscript",
    "application/x-sh",
    "application/x-desktop",
    "text/x-python",
    "application/x-perl",
    "application/x-ruby",
    "application/vnd.appimage",
    "application/x-iso9660-appimage",
    "application/x-ms-dos-executable",
    "application/x-msdownload",
    "application/vnd.microsoft.portable-executable",
    "application/x-msi",
    "application/x-ms-shortcut",
    "application/x-java-archive",
    "application/vnd.debian.binary-package",
    "application/x-rpm",
    "application/vnd.flatpak",
    "application/vnd.flatpak.ref",
};

// The MIME database files JavaScript, and with it JSON, under the executable types;
// the desktop opens both in an editor or viewer.
constexpr char kScriptDocuments[] = "application/ecmascript";

std::string first_bytes(const std::filesystem::path& path) {
  std::array<char, kSniffedBytes> buffer{};
  std::ifstream file(path, std::ios::binary);
  file.read(buffer.data(), buffer.size());
  return std::string(buffer.data(), static_cast<std::size_t>(file.gcount()));
}

bool is_runnable_type(const char* type) {
  if (g_content_type_is_a(type, kScriptDocuments)) return false;
  for (const char* runnable : kRunnableTypes) {
    if (g_content_type_is_a(type, runnable)) return true;
  }
  return false;
}

}  // namespace

bool is_runnable_file(const std::filesystem::path& path) {
  const std::string head = first_bytes(path);
  const GCharPtr type(g_content_type_guess(
      path.filename().c_str(), reinterpret_cast<const guchar*>(head.data()), head.size(), nullptr));
  return is_runnable_type(type.get());
}

}  // namespace zolva::platform::gtk
