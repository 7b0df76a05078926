#pragma once
// The front-end files compiled into the program, each kept as one Brotli stream and
// unpacked only for the request that asks for it.
//
// Immutable after construction: any thread may call any member at the same time.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zolva::config {

// One packed file: its key ("/index.html") and its Brotli stream.
struct StoredAsset {
  std::string_view key;
  std::span<const std::uint8_t> stored;
};

// What the build packed: the files and the script hashes that apply to every HTML page
// ("'sha256-...'" of "/config.js"). Start-up hands it to the bundle builder.
struct EmbeddedAssets {
  std::span<const StoredAsset> entries;
  std::span<const std::string_view> script_hashes;
};

// Defined in the source file the asset packer writes at build time. The data is static.
EmbeddedAssets embedded_assets();

class AssetTable {
 public:
  // `assets` must outlive the table (the packed data is static).
  explicit AssetTable(EmbeddedAssets assets) : assets_(assets) {}

  // The unpacked bytes of the entry whose key equals `key` byte for byte. None when there
  // is no such entry, and equally when its stream does not decode or has bytes after its end.
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> load_asset(std::string_view key) const;

  // Every entry's key with its stored (still compressed) bytes.
  [[nodiscard]] std::span<const StoredAsset> entries() const { return assets_.entries; }

  // The script hashes for the HTML page `html_key`: the list shared by every page; no page
  // has hashes of its own.
  [[nodiscard]] std::span<const std::string_view> script_hashes(std::string_view html_key) const;

 private:
  EmbeddedAssets assets_;
};

// The key of a path: "/" followed by its components, split at "/" and "\" and joined by
// "/". Empty components are dropped, so "a//b/", "/a/b" and "a\b" all give "/a/b" and the
// empty path gives "/". "." and ".." stay as they are: keys are only ever compared, so
// they cannot lead out of the table.
std::string asset_key(std::string_view path);

}  // namespace zolva::config
