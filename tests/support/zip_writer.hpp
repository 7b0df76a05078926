#pragma once
// ZIP archives for tests, written by Python's zipfile, which takes entries under any name,
// however hostile, and symbolic links. Debian's own python3, which starts at once (a version
// manager's shim earlier in PATH takes seconds a call).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/base64.hpp"
#include "child_process.hpp"
#include "minisign_key.hpp"

namespace zolva::test {

struct ZipEntry {
  std::string name;
  std::string data;
  bool symbolic_link = false;  // `data` is then the link's target
};

// Writes the archive to `path` and answers its bytes.
inline std::vector<std::uint8_t> make_zip(const std::filesystem::path& path,
                                          const std::vector<ZipEntry>& entries) {
  constexpr const char* kWriter = R"(
import base64, json, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    for entry in json.loads(sys.argv[2]):
        info = zipfile.ZipInfo(entry["name"])
        if entry["link"]:
            info.create_system = 3
            info.external_attr = 0o120777 << 16
        archive.writestr(info, base64.b64decode(entry["data"]))
)";
  nlohmann::json listing = nlohmann::json::array();
  for (const ZipEntry& e : entries) {
    // Base64, so that the data may be any bytes.
    const auto* data = reinterpret_cast<const std::uint8_t*>(e.data.data());
    listing.push_back({{"name", e.name},
                       {"data", base::base64_encode({data, e.data.size()})},
                       {"link", e.symbolic_link}});
  }
  EXPECT_EQ(run_program({"/usr/bin/python3", "-c", kWriter, path.string(), listing.dump()}), 0)
      << "python3 could not write " << path;
  const std::string bytes = read_text_file(path);
  return {bytes.begin(), bytes.end()};
}

}  // namespace zolva::test
