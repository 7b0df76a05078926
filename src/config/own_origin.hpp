#pragma once
// The program's own origin: the custom scheme that serves the embedded front-end files to
// every web view without touching the network.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/asset_table.hpp"

namespace zolva::config {

inline constexpr std::string_view OWN_SCHEME = "zolva";
inline constexpr std::string_view OWN_HOST = "zolva.localhost";

// The origin pages of the own scheme have here: the web view hands requests over with the
// scheme and the host localhost, so the start page lives at "zolva://localhost/index.html".
inline constexpr std::string_view kOwnOrigin = "zolva://localhost";
static_assert(kOwnOrigin.starts_with(OWN_SCHEME));

// The own-origin address of `path` ("index.html" or "/index.html" alike).
std::string own_origin_url(std::string_view path);

struct HeaderField {
  std::string name;
  std::string value;
  friend bool operator==(const HeaderField&, const HeaderField&) = default;
};

struct OwnOriginResponse {
  int status = 200;
  std::vector<HeaderField> headers;  // in the order they are sent
  std::vector<std::uint8_t> body;
};

// Answers one request for the own scheme. `request_uri` is the full address asked for;
// `allow_origin` is the origin of the address the requesting web view was first opened on,
// sent back as Access-Control-Allow-Origin. Any path without a file of its own (even an
// address outside the own origin) gets the start page; only when even "/index.html" cannot
// be unpacked is the answer status 500 with the text "asset not found: " and the path.
// Both answers send Access-Control-Allow-Origin first, then Content-Type, and nothing else.
// Nothing is cached: every call unpacks its own copy. Any thread (the table is immutable).
OwnOriginResponse answer_own_origin(const AssetTable& assets, std::string_view request_uri,
                                    std::string_view allow_origin);

}  // namespace zolva::config
