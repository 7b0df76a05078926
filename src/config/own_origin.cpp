/*
 * Serves own-scheme requests from the embedded assets. The address is cut down to a decoded path
 * and tried against a few candidate keys, ending with the start page. HTML is made well-formed
 * UTF-8, and the body goes out with two fixed headers.
 */
#include "config/own_origin.hpp"

#include <optional>
#include <utility>

#include "base/content_type.hpp"
#include "base/percent_encoding.hpp"
#include "base/utf8.hpp"

namespace zolva::config {

namespace {

constexpr std::string_view kStartPageKey = "/index.html";
constexpr std::string_view kAllowOrigin = "Access-Control-Allow-Origin";
constexpr std::string_view kContentType = "Content-Type";

// The file path a request asks for, without query, fragment, origin or a trailing "/";
// the origin's root is the start page.
std::string request_path(std::string_view uri) {
  uri = uri.substr(0, uri.find_first_of("?#"));
  std::string_view path = uri.starts_with(kOwnOrigin) ? uri.substr(kOwnOrigin.size()) : "";
  if (path.ends_with('/')) path.remove_suffix(1);
  // Percent decoding can produce invalid UTF-8 bytes; the lossy conversion makes the path
  // well-formed text before it becomes a key.
  std::string decoded = base::utf8_lossy(base::percent_decode(path));
  if (decoded.empty()) return "index.html";
  if (decoded.starts_with('/')) decoded.erase(0, 1);
  return decoded;
}

struct Found {
  std::string key;
  std::vector<std::uint8_t> bytes;
};

// Clean addresses ("/index" for "/index.html", a folder for its index page) and, for
// everything else, the start page.
std::optional<Found> find_file(const AssetTable& assets, const std::string& path) {
  // For "docs" the keys tried are "/docs", "/docs.html", "/docs/index.html", then "/index.html";
  // an entry that fails to decode falls through to the next key.
  const std::string keys[] = {asset_key(path), asset_key(path + ".html"),
                              asset_key(path + "/index.html"), std::string(kStartPageKey)};
  for (const auto& key : keys) {
    if (auto bytes = assets.load_asset(key)) return Found{key, std::move(*bytes)};
  }
  return std::nullopt;
}

std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

std::string_view text_of(const std::vector<std::uint8_t>& bytes) {
  // The view borrows the vector's storage and is valid only while `bytes` is alive and unchanged.
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

OwnOriginResponse answer(int status, std::string_view allow_origin, std::string_view type,
                         std::vector<std::uint8_t> body) {
  return {.status = status,
          .headers = {{std::string(kAllowOrigin), std::string(allow_origin)},
                      {std::string(kContentType), std::string(type)}},
          .body = std::move(body)};
}

}  // namespace

std::string own_origin_url(std::string_view path) {
  if (path.starts_with('/')) path.remove_prefix(1);
  return std::string(kOwnOrigin).append("/").append(path);
}

OwnOriginResponse answer_own_origin(const AssetTable& assets, std::string_view request_uri,
                                    std::string_view allow_origin) {
  const std::string path = request_path(request_uri);
  auto found = find_file(assets, path);
  if (!found) return answer(500, allow_origin, "text/plain", bytes_of("asset not found: " + path));
  // Pages reach the web view as well-formed UTF-8, whatever was packed.
  if (found->key.ends_with(".html"))
    found->bytes = bytes_of(base::utf8_lossy(text_of(found->bytes)));
  // The type is judged from the body and the requested path, not from the key that matched.
  const auto type = base::content_type(found->bytes, path);
  return answer(200, allow_origin, type, std::move(found->bytes));
}

}  // namespace zolva::config
