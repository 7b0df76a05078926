#pragma once
// Test helper: an asset table packed at run time from texts, the way the build packs the
// real files, with room for hand-made (damaged) streams.
#include <brotli/encode.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/asset_table.hpp"

namespace zolva::config::test_assets {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

inline Bytes brotli_pack(std::string_view text) {
  Bytes stored(BrotliEncoderMaxCompressedSize(text.size()));
  std::size_t size = stored.size();
  BrotliEncoderCompress(9, 22, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size, stored.data());
  stored.resize(size);
  return stored;
}

// A stream cut short: it does not decode.
inline Bytes truncated(Bytes stored) {
  stored.resize(stored.size() / 2);
  return stored;
}

struct StoredFile {
  std::string key;
  Bytes stored;
};

// Owns the bytes the table points into, so it stays where it was built.
class PackedAssets {
 public:
  explicit PackedAssets(std::vector<StoredFile> files, std::vector<std::string_view> hashes = {})
      : files_(std::move(files)), hashes_(std::move(hashes)) {
    for (const auto& file : files_) entries_.push_back({file.key, file.stored});
  }
  PackedAssets(const PackedAssets&) = delete;
  PackedAssets& operator=(const PackedAssets&) = delete;

  AssetTable table() const { return AssetTable({entries_, hashes_}); }

 private:
  std::vector<StoredFile> files_;
  std::vector<std::string_view> hashes_;
  std::vector<StoredAsset> entries_;
};

}  // namespace zolva::config::test_assets
