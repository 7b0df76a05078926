// Build-time tool: packs the front-end files into a C++ source file. Each file becomes one
// Brotli stream kept as a byte array; the table lists them under their keys, with the
// script hash of "/config.js" ("'sha256-" + Base64 of its SHA-256 + "'").
//
// usage: zolva_pack_assets OUT.cpp /key=path ...
// The output is written to a temporary file and renamed into place, so a failed run
// leaves no half-written source behind.
#include <brotli/encode.h>
#include <sodium.h>

#include <cstdint>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
template <class T>
using Result = std::expected<T, std::string>;

constexpr int kQuality = 9;
constexpr int kWindowBits = 22;
constexpr std::string_view kHashedScript = "/config.js";

struct Input {
  std::string key;
  std::string path;
};

struct Packed {
  std::string key;
  Bytes stored;
};

Result<Input> parse_pair(std::string_view pair) {
  const auto eq = pair.find('=');
  if (eq == std::string_view::npos || eq == 0 || eq + 1 == pair.size()) {
    return std::unexpected("expected /key=path, got: " + std::string(pair));
  }
  if (pair[0] != '/') return std::unexpected("key must begin with \"/\": " + std::string(pair));
  return Input{std::string(pair.substr(0, eq)), std::string(pair.substr(eq + 1))};
}

Result<Bytes> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected("cannot read " + path);
  Bytes bytes{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) return std::unexpected("cannot read " + path);
  return bytes;
}

Result<Bytes> compress(const Bytes& bytes) {
  Bytes stored(BrotliEncoderMaxCompressedSize(bytes.size()));
  std::size_t size = stored.size();
  if (size == 0 || !BrotliEncoderCompress(kQuality, kWindowBits, BROTLI_MODE_GENERIC, bytes.size(),
                                          bytes.data(), &size, stored.data())) {
    return std::unexpected(std::string("compression failed"));
  }
  stored.resize(size);
  return stored;
}

std::string script_hash(const Bytes& script) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, script.data(), script.size());
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(base64) + "'";
}

// Keys are plain paths, but anything outside printable ASCII is escaped so that every key
// stays a valid literal whatever the file names are.
std::string cpp_literal(std::string_view text) {
  std::string literal = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      literal += escape;
    } else {
      literal += c;
    }
  }
  return literal + "\"";
}

std::string generate(const std::vector<Packed>& files, const std::string& hash) {
  std::ostringstream out;
  out << "// Written by zolva_pack_assets at build time; do not edit.\n"
         "#include \"config/asset_table.hpp\"\n\nnamespace zolva::config {\n\nnamespace {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    out << "\nconstexpr std::uint8_t kStored" << i << "[] = {";
    for (std::size_t j = 0; j < files[i].stored.size(); ++j) {
      out << (j % 20 == 0 ? "\n    " : " ") << static_cast<unsigned>(files[i].stored[j]) << ',';
    }
    out << "\n};\n";
  }
  out << "\nconstexpr StoredAsset kEntries[] = {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    out << "    {" << cpp_literal(files[i].key) << ", kStored" << i << "},\n";
  }
  out << "};\n\nconstexpr std::string_view kScriptHashes[] = {" << cpp_literal(hash)
      << "};\n\n}  // namespace\n\n"
         "EmbeddedAssets embedded_assets() { return {kEntries, kScriptHashes}; }\n\n"
         "}  // namespace zolva::config\n";
  return out.str();
}

Result<void> write_atomically(const std::filesystem::path& target, const std::string& text) {
  const auto temporary = std::filesystem::path(target).concat(".part");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) return std::unexpected("cannot write " + temporary.string());
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) return std::unexpected("cannot write " + target.string() + ": " + error.message());
  return {};
}

Result<void> run(const std::string& output, const std::vector<std::string_view>& pairs) {
  if (sodium_init() < 0) return std::unexpected(std::string("libsodium cannot start"));
  std::vector<Packed> files;
  std::set<std::string> keys;
  std::string hash;
  for (const auto pair : pairs) {
    const auto input = parse_pair(pair);
    if (!input) return std::unexpected(input.error());
    if (!keys.insert(input->key).second) return std::unexpected("duplicate key " + input->key);
    const auto bytes = read_file(input->path);
    if (!bytes) return std::unexpected(bytes.error());
    auto stored = compress(*bytes);
    if (!stored) return std::unexpected(stored.error() + ": " + input->path);
    if (input->key == kHashedScript) hash = script_hash(*bytes);
    files.push_back({input->key, std::move(*stored)});
  }
  if (hash.empty()) return std::unexpected("no " + std::string(kHashedScript) + " given");
  return write_atomically(output, generate(files, hash));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT.cpp /key=path ...\n", argv[0]);
    return 2;
  }
  const std::vector<std::string_view> pairs(argv + 2, argv + argc);
  if (const auto done = run(argv[1], pairs); !done) {
    std::fprintf(stderr, "zolva_pack_assets: %s\n", done.error().c_str());
    return 1;
  }
  return 0;
}
