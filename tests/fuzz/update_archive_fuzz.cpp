// The update archive extractor: nothing of any archive may land outside the update's folder.
// Input: the archive's bytes.
#include <filesystem>

#include "fuzz_input.hpp"
#include "scratch_folder.hpp"
#include "shell/update/update_archive.hpp"

namespace fs = std::filesystem;
using zolva::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two levels deep, so that an entry climbing out with ".." lands where it is seen.
  const auto& scratch = zolva::fuzz::scratch_folder();
  const auto folder = scratch / "updates" / "update";
  fs::create_directories(folder);
  const auto extracted = zolva::shell::extract_archive({data, size}, folder);
  for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
    const auto& path = entry.path();
    check(path == folder.parent_path() || path == folder ||
              path.native().starts_with(folder.native() + "/"),
          "everything written lies in the update's folder");
    check(!entry.is_symlink(), "no symbolic link is made");
  }
  if (!extracted && extracted.error().text.starts_with("unsafe entry in archive: ")) {
    check(fs::is_empty(folder), "an unsafe archive is refused before anything is written");
  }
  if (extracted) {
    for (const auto system :
         {zolva::shell::PackageSystem::windows, zolva::shell::PackageSystem::linux}) {
      (void)zolva::shell::find_installer(folder, system);
    }
  }
  zolva::fuzz::empty_folder(scratch);
  return 0;
}
