/*
 * Parses an update feed's JSON text into a FeedDocument in two steps. parse_feed_json parses with
 * a callback feeding RepeatWatcher, because the parsed value keeps only one of any repeated
 * member; the repeats travel with the value in FeedJson. read_feed_document then rejects a root
 * that is not an object and any repeat of a member that matters. Next it reads the version, the
 * optional top-level members and the platforms map. When there is no platforms map, it requires a
 * top-level url and signature. The first error met is returned, never a partial document.
 */
#include "shell/update_feed.hpp"

#include <algorithm>
#include <array>
#include <set>

#include "base/url.hpp"
#include "shell/update_json_errors.hpp"

namespace zolva::shell {

namespace {

using Json = nlohmann::ordered_json;

// Repeating one of these at the top level counts as a duplicate field; repeats of any other
// top-level member are let through.
constexpr std::array<std::string_view, 7> kTopLevelMembers = {
    "version", "name", "notes", "pub_date", "platforms", "url", "signature"};

// Watches the parser's events to find repeated member names, which the parsed value hides.
class RepeatWatcher {
 public:
  // Answering true for every event keeps every parsed value, so the watcher only observes.
  bool on_event(nlohmann::json::parse_event_t event, const Json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        // Each new object or array gets a frame named after the member that holds it, taken from
        // the parent frame's current_member; the root frame's name is empty. An object inside an
        // array is named "", since arrays have no keys.
        frames_.push_back({frames_.empty() ? "" : frames_.back().current_member, {}, {}});
        break;
      case Event::object_end:
      case Event::array_end:
        frames_.pop_back();
        break;
      // Key events arrive only inside an object, so frames_ is never empty here.
      case Event::key:
        note_member(parsed.get<std::string>());
        break;
      case Event::value:
        break;
    }
    return true;
  }

  std::vector<RepeatedMember> take() { return std::move(repeated_); }

 private:
  struct Frame {
    std::string name;  // the member holding this object or array
    std::set<std::string> members;
    std::string current_member;
  };

  // The path skips frame 0, the root, so a top-level repeat has an empty path. For
  // {"platforms":{"linux":{"url":1,"url":2}}} the path is ["platforms","linux"] and the name is
  // "url".
  void note_member(std::string name) {
    Frame& frame = frames_.back();
    if (!frame.members.insert(name).second) {
      std::vector<std::string> path;
      for (std::size_t i = 1; i < frames_.size(); ++i) path.push_back(frames_[i].name);
      repeated_.push_back({std::move(path), name});
    }
    // current_member is updated for a repeat too, so the next nested value is named after it.
    frame.current_member = std::move(name);
  }

  std::vector<Frame> frames_;
  std::vector<RepeatedMember> repeated_;
};

base::Result<void> check_repeats(const FeedJson& json) {
  for (const RepeatedMember& repeat : json.repeated) {
    const bool top_level =
        repeat.object_path.empty() &&
        std::ranges::find(kTopLevelMembers, repeat.name) != kTopLevelMembers.end();
    // Only url and signature repeated directly inside a platform entry count; other repeats there
    // are accepted.
    const bool in_package = repeat.object_path.size() == 2 &&
                            repeat.object_path[0] == "platforms" &&
                            (repeat.name == "url" || repeat.name == "signature");
    if (top_level || in_package) {
      // A repeated name is reported as a duplicate "version", because name is read as version's
      // other spelling.
      return std::unexpected(duplicate_field(repeat.name == "name" ? "version" : repeat.name));
    }
  }
  // Having both spellings counts as a duplicate version; otherwise read_version would take version
  // and quietly ignore name.
  if (json.value.contains("version") && json.value.contains("name")) {
    return std::unexpected(duplicate_field("version"));
  }
  return {};
}

const Json* find_member(const Json& object, std::string_view name) {
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

// A member that may be absent or null; otherwise a string.
base::Result<std::optional<std::string>> optional_string(const Json& object, std::string_view name,
                                                         std::string_view field) {
  const Json* value = find_member(object, name);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) return std::unexpected(invalid_type(*value, "a string or null", field));
  return value->get<std::string>();
}

// The stored address is parse_url's href form, not the feed's text. Text that does not parse fails
// with parse_url's error.
base::Result<std::string> absolute_url(const std::string& text) {
  auto url = base::parse_url(text);
  if (!url) return std::unexpected(url.error());
  return url->href();
}

base::Result<base::Version> read_version(const Json& root) {
  const Json* value = find_member(root, "version");
  // name is used only when version is absent; check_repeats has already rejected having both.
  if (value == nullptr) value = find_member(root, "name");
  if (value == nullptr) return std::unexpected(missing_field("version"));
  if (!value->is_string()) return std::unexpected(invalid_type(*value, "a string", "version"));
  return base::parse_version(value->get<std::string>());
}

base::Result<std::string> required_string(const Json& object, std::string_view name,
                                          const std::string& field) {
  const Json* value = find_member(object, name);
  // A missing member is reported by its bare name, e.g. "url", while a type error carries the full
  // path such as "platforms.linux.url".
  if (value == nullptr) return std::unexpected(missing_field(name));
  if (!value->is_string()) return std::unexpected(invalid_type(*value, "a string", field));
  return value->get<std::string>();
}

// field is the dotted path used in error texts, e.g. "platforms.linux".
base::Result<FeedPackage> read_package(const Json& value, const std::string& field) {
  if (!value.is_object()) return std::unexpected(invalid_type(value, "an object", field));
  auto url_text = required_string(value, "url", field + ".url");
  if (!url_text) return std::unexpected(url_text.error());
  auto url = absolute_url(*url_text);
  if (!url) return std::unexpected(url.error());
  auto signature = required_string(value, "signature", field + ".signature");
  if (!signature) return std::unexpected(signature.error());
  return FeedPackage{std::move(*url), std::move(*signature)};
}

base::Result<std::optional<std::map<std::string, FeedPackage>>> read_platforms(const Json& root) {
  const Json* value = find_member(root, "platforms");
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_object()) {
    return std::unexpected(invalid_type(*value, "an object or null", "platforms"));
  }
  std::map<std::string, FeedPackage> packages;
  // Entries land in a std::map, so they end up sorted by platform key rather than in feed order.
  // The first entry that fails stops the whole read.
  for (const auto& [key, package_json] : value->items()) {
    auto package = read_package(package_json, "platforms." + key);
    if (!package) return std::unexpected(package.error());
    packages.emplace(key, std::move(*package));
  }
  return packages;
}

// Reads `notes`, `pub_date`, `url` and `signature` into `document`.
base::Result<void> read_optional_members(const Json& root, FeedDocument& document) {
  auto notes = optional_string(root, "notes", "notes");
  if (!notes) return std::unexpected(notes.error());
  document.notes = std::move(*notes);
  auto pub_date = optional_string(root, "pub_date", "pub_date");
  if (!pub_date) return std::unexpected(pub_date.error());
  // A pub_date that is present must parse as RFC 3339; an absent or null one leaves
  // document.pub_date unset.
  if (*pub_date) {
    auto parsed = base::parse_rfc3339(**pub_date);
    if (!parsed) return std::unexpected(parsed.error());
    document.pub_date = *parsed;
  }
  auto url = optional_string(root, "url", "url");
  if (!url) return std::unexpected(url.error());
  if (*url) {
    auto parsed = absolute_url(**url);
    if (!parsed) return std::unexpected(parsed.error());
    document.url = std::move(*parsed);
  }
  auto signature = optional_string(root, "signature", "signature");
  if (!signature) return std::unexpected(signature.error());
  document.signature = std::move(*signature);
  return {};
}

}  // namespace

// Any JSON exception, syntax errors included, turns into nullopt with no message. The callback's
// depth argument is ignored.
std::optional<FeedJson> parse_feed_json(std::string_view body) {
  RepeatWatcher watcher;
  try {
    Json value = Json::parse(body, [&](int, nlohmann::json::parse_event_t event, Json& parsed) {
      return watcher.on_event(event, parsed);
    });
    return FeedJson{std::move(value), watcher.take()};
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

base::Result<FeedDocument> read_feed_document(FeedJson json) {
  const Json& root = json.value;
  if (!root.is_object()) return std::unexpected(invalid_type(root, "an object", ""));
  // Repeats are checked before any member is read, so a duplicate is reported ahead of any other
  // error in the same feed.
  if (auto repeats = check_repeats(json); !repeats) return std::unexpected(repeats.error());
  FeedDocument document;
  auto version = read_version(root);
  if (!version) return std::unexpected(version.error());
  document.version = std::move(*version);
  if (auto members = read_optional_members(root, document); !members) {
    return std::unexpected(members.error());
  }
  auto platforms = read_platforms(root);
  if (!platforms) return std::unexpected(platforms.error());
  document.platforms = std::move(*platforms);
  // With a platforms object, the top-level url and signature may be absent. With platforms absent
  // or null, both are required, and url is checked first.
  if (!document.platforms) {
    if (!document.url) return base::fail("the `url` field was not set on the updater response");
    if (!document.signature) {
      return base::fail("the `signature` field was not set on the updater response");
    }
  }
  // Moved last because root refers to json.value; the raw JSON is kept only once every check has
  // passed.
  document.json = std::move(json.value);
  return document;
}

}  // namespace zolva::shell
