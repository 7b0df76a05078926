#pragma once
// A folder of the harness's own for what the code under test writes: made under the temporary
// folder at the first call, removed with everything in it when the process ends.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "fuzz_input.hpp"

namespace zolva::fuzz {

inline const std::filesystem::path& scratch_folder() {
  struct Folder {
    std::filesystem::path path;
    Folder() {
      std::string pattern = (std::filesystem::temp_directory_path() / "zolva-fuzz-XXXXXX").string();
      check(mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
      path = pattern;
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

// Removes everything in `folder`, keeping the folder.
inline void empty_folder(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::filesystem::remove_all(entry.path());
  }
}

}  // namespace zolva::fuzz
