/*
 * Maps the page script's base-directory numbers to the platform's known folders through one
 * constant table, so both the name lookup and the path lookup go through find. A path is built by
 * asking the platform for the folder, then appending the program identifier for the program's own
 * entries, then a fixed subfolder where one is given.
 */
#include "framework/commands/base_directories.hpp"

#include <array>
#include <optional>
#include <string>

namespace zolva::framework {

namespace {

using platform::KnownFolder;

// One row per base directory; `name` is what base_directory_name returns and what the error text
// quotes.
struct Directory {
  std::string_view name;
  KnownFolder folder;
  bool program_own;        // joined with the identifier
  std::string_view below;  // then with this
};

// Indexed by number - 1, in the page script's order.
constexpr std::array<Directory, kLastBaseDirectory> kDirectories{{
    {"Audio", KnownFolder::music, false, ""},
    {"Cache", KnownFolder::cache_home, false, ""},
    {"Config", KnownFolder::config_home, false, ""},
    {"Data", KnownFolder::data_home, false, ""},
    {"LocalData", KnownFolder::data_home, false, ""},
    {"Document", KnownFolder::documents, false, ""},
    {"Download", KnownFolder::downloads, false, ""},
    {"Picture", KnownFolder::pictures, false, ""},
    {"Public", KnownFolder::public_share, false, ""},
    {"Video", KnownFolder::videos, false, ""},
    {"Resource", KnownFolder::program, false, ""},
    {"Temp", KnownFolder::temporary, false, ""},
    {"AppConfig", KnownFolder::config_home, true, ""},
    {"AppData", KnownFolder::data_home, true, ""},
    {"AppLocalData", KnownFolder::data_home, true, ""},
    {"AppCache", KnownFolder::cache_home, true, ""},
    {"AppLog", KnownFolder::data_home, true, "logs"},
    {"Desktop", KnownFolder::desktop, false, ""},
    {"Executable", KnownFolder::user_programs, false, ""},
    {"Font", KnownFolder::data_home, false, "fonts"},
    {"Home", KnownFolder::home, false, ""},
    {"Runtime", KnownFolder::runtime, false, ""},
    {"Template", KnownFolder::templates, false, ""},
}};

const Directory* find(std::uint32_t directory) {
  // Bounds check before indexing: 0 and anything above 23 give null, so the array is never read
  // out of range; 14 reads kDirectories[13], AppData.
  if (directory < kFirstBaseDirectory || directory > kLastBaseDirectory) return nullptr;
  return &kDirectories[directory - kFirstBaseDirectory];
}

}  // namespace

std::string_view base_directory_name(std::uint32_t directory) {
  const auto* found = find(directory);
  return found ? found->name : std::string_view();
}

base::Result<std::filesystem::path> base_directory(std::uint32_t directory,
                                                   const platform::Platform& platform,
                                                   std::string_view identifier) {
  const auto* found = find(directory);
  if (found == nullptr) return base::fail("unknown base directory " + std::to_string(directory));
  auto folder = platform.known_folder(found->folder);
  // A folder the platform cannot name becomes an error rather than an empty path.
  if (!folder) {
    return base::fail("unknown path: this desktop names no folder for `" +
                      std::string(found->name) + "`");
  }
  // Identifier first, then the subfolder: AppLog on data home D with identifier x gives D/x/logs,
  // while Font gives D/fonts with no identifier.
  if (found->program_own) *folder /= identifier;
  if (!found->below.empty()) *folder /= found->below;
  return *folder;
}

}  // namespace zolva::framework
