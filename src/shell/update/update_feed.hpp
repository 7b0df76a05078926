#pragma once
// The update feed document: the offered version, its notes and date, and its package for
// every target or per target key. Safe on any thread.
#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "base/rfc3339.hpp"
#include "base/semver.hpp"

namespace zolva::shell {

struct FeedPackage {
  std::string url;  // absolute, as the URL parser writes it
  std::string signature;
  friend bool operator==(const FeedPackage&, const FeedPackage&) = default;
};

struct FeedDocument {
  base::Version version;
  std::optional<std::string> notes;
  std::optional<base::DateTime> pub_date;
  // By target key; none when the feed has one package for every target.
  std::optional<std::map<std::string, FeedPackage>> platforms;
  std::optional<std::string> url;  // the package for every target, checked as an absolute URL
  std::optional<std::string> signature;
  nlohmann::ordered_json json;  // the whole document as received
};

// A member name that an object of the document repeats (JSON readers keep only one).
struct RepeatedMember {
  std::vector<std::string> object_path;  // member names leading to the object; empty at the top
  std::string name;
};

struct FeedJson {
  nlohmann::ordered_json value;
  std::vector<RepeatedMember> repeated;  // in document order
};

// Objects and arrays nested deeper than this make a body unreadable.
inline constexpr std::size_t kMaxFeedDepth = 256;

// None when `body` is not JSON (invalid UTF-8 included) or nests deeper than kMaxFeedDepth.
// Takes time in proportion to the body's length. A repeated member keeps the place of its
// first occurrence and the value of its last.
std::optional<FeedJson> parse_feed_json(std::string_view body);

// Checks `json` against the document's shape; members it does not know are ignored, and
// so are the top-level `url` and `signature` when `platforms` is given.
// Errors: "duplicate field `version`" (also for `version` and `name` both given, or `name`
// twice) and likewise for the other members and a package's `url` and `signature`;
// "missing field `version`", `url` or `signature` (in a package); "invalid type: ..." from
// update_json_errors.hpp; the version parser's, date parser's and URL parser's texts; and,
// without `platforms`, "the `url` field was not set on the updater response" or "the
// `signature` field was not set on the updater response".
base::Result<FeedDocument> read_feed_document(FeedJson json);

}  // namespace zolva::shell
