/*
 * Reads the update feed in two stages. parse_feed_json drives nlohmann's SAX parser with
 * FeedBuilder, which builds an ordered JSON value and notes each repeated member name together
 * with the object names leading to it. read_feed_document then validates that value: it first
 * refuses repeats of the members it reads, then reads the version, the notes and date, and either
 * the per-target packages under `platforms` or the single top-level `url` and `signature`. The
 * helper readers look members up by name and report errors with the texts of
 * update_json_errors.hpp, naming fields in dotted form such as platforms.linux.url.
 */
#include "shell/update/update_feed.hpp"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

#include "base/url.hpp"
#include "shell/update/update_json_errors.hpp"

namespace zolva::shell {

namespace {

using Json = nlohmann::ordered_json;

// The top-level names whose repetition is an error; repeats of other top-level names are
// tolerated.
constexpr std::array<std::string_view, 7> kTopLevelMembers = {
    "version", "name", "notes", "pub_date", "platforms", "url", "signature"};

// Builds the document from the parser's events. Each object gathers its members in a
// list with an index by name, so a repeated name is found without a scan and the member
// keeps its first place with the last value, as JSON readers do. Nesting deeper than
// kMaxFeedDepth stops the reading, so no later walk over the value can run out of stack.
class FeedBuilder {
 public:
  // Every scalar callback hands its value to place, which puts it where the innermost open frame
  // expects it.
  bool null() { return place(Json(nullptr)); }
  bool boolean(bool value) { return place(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return place(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t&) {
    return place(Json(value));
  }
  bool string(Json::string_t& value) { return place(Json(std::move(value))); }
  // Returning false from any callback stops the parse and makes sax_parse return false.
  bool binary(Json::binary_t&) { return false; }  // JSON text has none

  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(Json::string_t& name) {
    Frame& frame = frames_.back();
    // The place is recorded only for a new name. For a repeat, found points at the first
    // occurrence, whose slot the later value overwrites: {"a":1,"b":2,"a":3} becomes a=3, b=2, in
    // that order.
    const auto [found, added] = frame.index.try_emplace(name, frame.members.size());
    if (added) {
      frame.members.emplace_back(name, Json());
    } else {
      repeated_.push_back({path(), name});
    }
    frame.target = found->second;
    // name is moved only after the index and the member list have taken their own copies; open
    // reads it to name a child frame.
    frame.current_member = std::move(name);
    return true;
  }

  // Malformed text and invalid UTF-8 end here, with no partial document kept.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

  FeedJson take() { return FeedJson{std::move(root_), std::move(repeated_)}; }

 private:
  struct Frame {
    bool is_object = false;
    // Gives path() the names leading to each object.
    std::string name;  // the member holding this object or array; "" inside an array
    std::vector<std::pair<std::string, Json>> members;
    std::unordered_map<std::string, std::size_t> index;  // member name to its place
    std::size_t target = 0;                              // the place of the member being read
    std::string current_member;
    // Used only when the frame is an array.
    Json items = Json::array();
  };

  bool open(bool is_object) {
    // Checked before pushing, so at most kMaxFeedDepth frames are open; the 257th nested opening
    // fails the parse.
    if (frames_.size() >= kMaxFeedDepth) return false;
    Frame frame;
    frame.is_object = is_object;
    // Inside an array current_member is never set, so a child of an array gets the name "".
    if (!frames_.empty()) frame.name = frames_.back().current_member;
    frames_.push_back(std::move(frame));
    return true;
  }

  bool close() {
    // The frame is popped before place, so the finished value goes into its parent.
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    if (!frame.is_object) return place(std::move(frame.items));
    Json object(Json::value_t::object);
    auto& members = object.get_ref<Json::object_t&>();
    // Reserved, so that no member is copied while the list grows.
    members.reserve(frame.members.size());
    // ordered_json keeps members in list order, so the object comes out in document order with its
    // repeats already merged.
    for (auto& [name, value] : frame.members)
      members.emplace_back(std::move(name), std::move(value));
    return place(std::move(object));
  }

  bool place(Json value) {
    // With no frame open the value is the whole document: either the closed root object or a lone
    // top-level scalar.
    if (frames_.empty()) {
      root_ = std::move(value);
    } else if (Frame& frame = frames_.back(); frame.is_object) {
      frame.members[frame.target].second = std::move(value);
    } else {
      frame.items.push_back(std::move(value));
    }
    return true;
  }

  // The names of the members leading to the innermost object.
  std::vector<std::string> path() const {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < frames_.size(); ++i) names.push_back(frames_[i].name);
    return names;
  }

  std::vector<Frame> frames_;
  Json root_;
  std::vector<RepeatedMember> repeated_;
};

// Only repeats of members that the reader uses are errors: the top-level names in
// kTopLevelMembers, and `url` or `signature` in an object directly under a `platforms` member,
// which is a package.
base::Result<void> check_repeats(const FeedJson& json) {
  for (const RepeatedMember& repeat : json.repeated) {
    const bool top_level =
        repeat.object_path.empty() &&
        std::ranges::find(kTopLevelMembers, repeat.name) != kTopLevelMembers.end();
    // A path of exactly two names, platforms then a target key, is a package object.
    const bool in_package = repeat.object_path.size() == 2 &&
                            repeat.object_path[0] == "platforms" &&
                            (repeat.name == "url" || repeat.name == "signature");
    if (top_level || in_package) {
      // `name` stands in for `version`, so its repeat is reported as a duplicate `version`.
      return std::unexpected(duplicate_field(repeat.name == "name" ? "version" : repeat.name));
    }
  }
  // Both names given count as a duplicate even when neither is repeated.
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
  // null counts the same as absent.
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) return std::unexpected(invalid_type(*value, "a string or null", field));
  return value->get<std::string>();
}

base::Result<std::string> absolute_url(const std::string& text) {
  // Passing through the URL parser gives the canonical form; its errors are passed on unchanged.
  auto url = ZOLVA_TRY(base::parse_url(text));
  return url.href();
}

base::Result<base::Version> read_version(const Json& root) {
  const Json* value = find_member(root, "version");
  // `name` is read only when `version` is absent; both together were already refused by
  // check_repeats.
  if (value == nullptr) value = find_member(root, "name");
  if (value == nullptr) return std::unexpected(missing_field("version"));
  if (!value->is_string()) return std::unexpected(invalid_type(*value, "a string", "version"));
  return base::parse_version(value->get<std::string>());
}

base::Result<std::string> required_string(const Json& object, std::string_view name,
                                          const std::string& field) {
  const Json* value = find_member(object, name);
  // The missing-field error names the bare member and the type error the dotted field: a package
  // under platforms.linux without `url` gives "missing field `url`", but a numeric `url` names
  // platforms.linux.url.
  if (value == nullptr) return std::unexpected(missing_field(name));
  if (!value->is_string()) return std::unexpected(invalid_type(*value, "a string", field));
  return value->get<std::string>();
}

base::Result<FeedPackage> read_package(const Json& value, const std::string& field) {
  if (!value.is_object()) return std::unexpected(invalid_type(value, "an object", field));
  auto url_text = ZOLVA_TRY(required_string(value, "url", field + ".url"));
  // The URL is checked before the signature is read, so a package wrong in both reports the URL.
  auto url = ZOLVA_TRY(absolute_url(url_text));
  auto signature = ZOLVA_TRY(required_string(value, "signature", field + ".signature"));
  return FeedPackage{std::move(url), std::move(signature)};
}

base::Result<std::optional<std::map<std::string, FeedPackage>>> read_platforms(const Json& root) {
  const Json* value = find_member(root, "platforms");
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_object()) {
    return std::unexpected(invalid_type(*value, "an object or null", "platforms"));
  }
  std::map<std::string, FeedPackage> packages;
  // The first bad package ends the reading; std::map keeps packages ordered by key whatever the
  // document's order.
  for (const auto& [key, package_json] : value->items()) {
    auto package = ZOLVA_TRY(read_package(package_json, "platforms." + key));
    packages.emplace(key, std::move(package));
  }
  return packages;
}

// Reads `notes` and `pub_date` into `document`.
base::Result<void> read_notes_and_date(const Json& root, FeedDocument& document) {
  auto notes = ZOLVA_TRY(optional_string(root, "notes", "notes"));
  document.notes = std::move(notes);
  auto pub_date = ZOLVA_TRY(optional_string(root, "pub_date", "pub_date"));
  // An absent or null date leaves pub_date unset; a string must parse as RFC 3339.
  if (pub_date) {
    auto parsed = ZOLVA_TRY(base::parse_rfc3339(*pub_date));
    document.pub_date = parsed;
  }
  return {};
}

// Reads the top-level `url` and `signature`, the package for every target.
base::Result<void> read_single_package(const Json& root, FeedDocument& document) {
  auto url = ZOLVA_TRY(optional_string(root, "url", "url"));
  // An absent or null `url` gives this text; a non-string `url` gives an invalid-type error
  // instead.
  if (!url) return base::fail("the `url` field was not set on the updater response");
  auto parsed = ZOLVA_TRY(absolute_url(*url));
  auto signature = ZOLVA_TRY(optional_string(root, "signature", "signature"));
  if (!signature) return base::fail("the `signature` field was not set on the updater response");
  document.url = std::move(parsed);
  document.signature = std::move(signature);
  return {};
}

}  // namespace

std::optional<FeedJson> parse_feed_json(std::string_view body) {
  FeedBuilder builder;
  try {
    // A refusing callback and a thrown JSON exception both give none.
    if (!Json::sax_parse(body, &builder)) return std::nullopt;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  return builder.take();
}

base::Result<FeedDocument> read_feed_document(FeedJson json) {
  const Json& root = json.value;
  // A root such as an array or a number fails here with an empty field name.
  if (!root.is_object()) return std::unexpected(invalid_type(root, "an object", ""));
  // Repeats are checked before any member is read, so a duplicate is reported even when another
  // member is also wrong.
  ZOLVA_TRY(check_repeats(json));
  FeedDocument document;
  auto version = ZOLVA_TRY(read_version(root));
  document.version = std::move(version);
  ZOLVA_TRY(read_notes_and_date(root, document));
  auto platforms = ZOLVA_TRY(read_platforms(root));
  document.platforms = std::move(platforms);
  // With per-target packages the top-level ones are not read at all.
  if (!document.platforms) {
    ZOLVA_TRY(read_single_package(root, document));
  }
  // root refers into json.value, so the value is moved only after all reading is done.
  document.json = std::move(json.value);
  return document;
}

}  // namespace zolva::shell
