/*
 * Tests AssetTable, which stores page files as compressed streams under keys and unpacks one on
 * request, and asset_key, which turns a file path into such a key. The fixture packs known texts
 * alongside broken, truncated, padded and empty streams through the test helper. The last tests
 * open the table embedded by the build and compare it with the source files under ui/ and with the
 * script hash given for the start page.
 */
#include "config/asset_table.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "config/build_settings.hpp"
#include "packed_assets.hpp"

namespace zolva::config {
namespace {

using test_assets::brotli_pack;
using test_assets::Bytes;
using test_assets::bytes_of;
using test_assets::PackedAssets;
using test_assets::truncated;

std::string text_of(const Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

// One byte after a complete stream; the table must reject the whole entry because of it.
Bytes with_garbage(Bytes stored) {
  stored.push_back(0x00);
  return stored;
}

class AssetTableTest : public ::testing::Test {
 protected:
  // Large and repetitive, so it unpacks to many times its stored size.
  const std::string big_ = std::string(3'000'000, 'z') + "end";
  PackedAssets packed_{{
      {"/index.html", brotli_pack("<!DOCTYPE html><p>Zolva</p>")},
      {"/fonts/a.woff2", brotli_pack("wOF2 font bytes")},
      {"/empty.txt", brotli_pack("")},
      {"/big.txt", brotli_pack(big_)},
      {"/garbage.js", bytes_of("definitely not a brotli stream")},
      {"/truncated.js", truncated(brotli_pack(big_))},
      {"/trailing.js", with_garbage(brotli_pack("var x;"))},
      {"/nothing.js", {}},
  }};
  AssetTable table_ = packed_.table();
};

TEST_F(AssetTableTest, UnpacksEntriesByExactKey) {
  struct Case {
    std::string_view key;
    std::optional<std::string> unpacked;
  };
  const Case cases[] = {
      {"/index.html", "<!DOCTYPE html><p>Zolva</p>"},
      {"/fonts/a.woff2", "wOF2 font bytes"},
      {"/empty.txt", ""},
      {"/big.txt", big_},
      // Keys are compared byte for byte: no case folding, no added slash, no clean-up.
      {"/Index.html", std::nullopt},
      {"index.html", std::nullopt},
      {"/fonts//a.woff2", std::nullopt},
      {"/fonts", std::nullopt},
      {"", std::nullopt},
      // A stream that does not decode counts as no entry.
      {"/garbage.js", std::nullopt},
      {"/truncated.js", std::nullopt},
      {"/trailing.js", std::nullopt},
      {"/nothing.js", std::nullopt},
  };
  for (const auto& c : cases) {
    // A nullopt covers both an absent key and a stream that fails to decode.
    const auto unpacked = table_.load_asset(c.key);
    ASSERT_EQ(unpacked.has_value(), c.unpacked.has_value()) << c.key;
    if (unpacked) {
      EXPECT_EQ(text_of(*unpacked), *c.unpacked) << c.key;
    }
  }
}

TEST_F(AssetTableTest, ListsEveryEntryWithItsStoredBytes) {
  const auto entries = table_.entries();
  // All eight entries are listed, broken ones included. The first entry holds the still-compressed
  // stored bytes of /index.html.
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries[0].key, "/index.html");
  EXPECT_EQ(Bytes(entries[0].stored.begin(), entries[0].stored.end()),
            brotli_pack("<!DOCTYPE html><p>Zolva</p>"));
}

TEST(AssetTableHashes, EveryPageGetsTheSharedListOnly) {
  const std::string_view shared[] = {"'sha256-one'", "'sha256-two'"};
  // A table with no entries and only the shared hash list.
  const AssetTable table({{}, shared});
  // The hashes do not depend on the key: every key, the empty one included, gets the same shared
  // list.
  for (const auto key : {"/index.html", "/other.html", ""}) {
    const auto hashes = table.script_hashes(key);
    EXPECT_EQ(std::vector(hashes.begin(), hashes.end()),
              std::vector<std::string_view>(std::begin(shared), std::end(shared)))
        << key;
  }
}

TEST(AssetKey, JoinsComponentsUnderOneLeadingSlash) {
  struct Case {
    std::string_view path;
    std::string_view key;
  };
  const Case cases[] = {
      {"index.html", "/index.html"},
      {"/index.html", "/index.html"},
      {"fonts/plus-jakarta-sans-500.woff2", "/fonts/plus-jakarta-sans-500.woff2"},
      {"fonts\\a.woff2", "/fonts/a.woff2"},
      {"\\fonts/a\\b", "/fonts/a/b"},
      {"fonts/", "/fonts"},
      // Empty components are dropped.
      {"a//b", "/a/b"},
      {"//a///", "/a"},
      // The root alone.
      {"", "/"},
      {"/", "/"},
      {"//\\", "/"},
      // Dot components are kept: lookup is exact, so they only ever miss.
      {"a/./b/../c", "/a/./b/../c"},
      {"ü/ë.txt", "/ü/ë.txt"},
  };
  // Backslashes count as separators too, so Windows-style paths give the same key as forward-slash
  // paths.
  for (const auto& c : cases) EXPECT_EQ(asset_key(c.path), c.key) << c.path;
}

// The table the build packed from ui/.
class EmbeddedAssetsTest : public ::testing::Test {
 protected:
  // Reads a file from ui/, two levels above the test data directory, in binary mode so the bytes
  // compare exactly.
  static Bytes source_file(const std::string& name) {
    std::ifstream in(std::filesystem::path(ZOLVA_TEST_DATA) / ".." / ".." / "ui" / name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  EmbeddedAssets embedded_ = embedded_assets();
  AssetTable table_{embedded_};
};

TEST_F(EmbeddedAssetsTest, HoldsTheStartPageFiles) {
  std::set<std::string_view> keys;
  for (const auto& entry : table_.entries()) keys.insert(entry.key);
  EXPECT_EQ(keys, (std::set<std::string_view>{"/index.html", "/config.js",
                                              "/fonts/plus-jakarta-sans-500.woff2",
                                              "/fonts/plus-jakarta-sans-700.woff2"}));
}

TEST_F(EmbeddedAssetsTest, EveryEntryUnpacksToItsSourceFile) {
  for (const auto& entry : table_.entries()) {
    const auto unpacked = table_.load_asset(entry.key);
    ASSERT_TRUE(unpacked) << entry.key;
    // /config.js is left out of this comparison; its content is checked against the service host
    // in the next test.
    if (entry.key != "/config.js") {
      // substr(1) drops the key's leading slash to get the file name relative to ui/.
      EXPECT_EQ(*unpacked, source_file(std::string(entry.key.substr(1)))) << entry.key;
    }
  }
}

TEST_F(EmbeddedAssetsTest, ConfigScriptNamesTheService) {
  const auto script = table_.load_asset("/config.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(text_of(*script),
            "window.ZOLVA_URL = \"https://" + std::string(SERVICE_HOST) + "\";\n");
}

TEST_F(EmbeddedAssetsTest, ScriptHashIsTheSha256OfTheConfigScript) {
  // sodium_init returns 1 when already initialised, so any value of zero or more is success.
  ASSERT_GE(sodium_init(), 0);
  const auto script = table_.load_asset("/config.js");
  ASSERT_TRUE(script);
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, script->data(), script->size());
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);

  const auto hashes = table_.script_hashes("/index.html");
  ASSERT_EQ(hashes.size(), 1u);
  EXPECT_EQ(hashes[0], "'sha256-" + std::string(base64) + "'");
  // 32 digest bytes give 44 base64 characters; the "'sha256-" prefix and the closing quote add 9,
  // making 53.
  EXPECT_EQ(hashes[0].size(), 53u);
}

}  // namespace
}  // namespace zolva::config
