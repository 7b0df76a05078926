/*
 * Looks up packed front-end files by exact key and decompresses the matching Brotli stream into a
 * fresh vector on every call, with nothing cached; asset_key turns request paths into the keys the
 * table is searched with.
 */
#include "config/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace zolva::config {

namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

// The whole of `stored` must be exactly one complete stream.
std::optional<std::vector<std::uint8_t>> unpack(std::span<const std::uint8_t> stored) {
  // Null allocator callbacks make the decoder use its default allocation; a failed creation yields
  // no asset.
  const std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;
  std::vector<std::uint8_t> unpacked;
  unpacked.reserve(stored.size());
  std::size_t available_in = stored.size();
  const std::uint8_t* next_in = stored.data();
  BrotliDecoderResult result;
  // With no output buffer of its own, the decoder holds the decoded bytes itself, so each round
  // drains them before asking it to continue.
  do {
    // No output buffer of our own: the decoder's output is taken and appended as it comes.
    std::size_t available_out = 0;
    result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out,
                                           nullptr, nullptr);
    while (BrotliDecoderHasMoreOutput(decoder.get())) {
      std::size_t size = 0;
      const std::uint8_t* chunk = BrotliDecoderTakeOutput(decoder.get(), &size);
      unpacked.insert(unpacked.end(), chunk, chunk + size);
    }
  } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
  // A truncated stream ends as NEEDS_MORE_INPUT and fails here, as do decode errors and input left
  // over after the stream's end.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) return std::nullopt;
  return unpacked;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> AssetTable::load_asset(std::string_view key) const {
  // Linear search; if two entries share a key, the first one wins.
  const auto hit = std::ranges::find(assets_.entries, key, &StoredAsset::key);
  if (hit == assets_.entries.end()) return std::nullopt;
  return unpack(hit->stored);
}

std::span<const std::string_view> AssetTable::script_hashes(std::string_view /*html_key*/) const {
  return assets_.script_hashes;
}

// Example "a//b": component "a", then an empty one that is skipped, then "b", giving "/a/b".
std::string asset_key(std::string_view path) {
  std::string key;
  while (!path.empty()) {
    const auto cut = path.find_first_of("/\\");
    if (const auto component = path.substr(0, cut); !component.empty()) {
      key.append("/").append(component);
    }
    path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
  }
  return key.empty() ? "/" : key;
}

}  // namespace zolva::config
