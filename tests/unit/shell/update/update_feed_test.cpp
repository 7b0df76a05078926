/*
 * Tests the two steps of reading an update feed. parse_feed_json turns a body into ordered JSON
 * plus a list of repeated member names, each with the object path where it appeared.
 * read_feed_document turns that JSON into a FeedDocument. The document holds a version, optional
 * notes and pub_date, and either one top-level package or a map of per-target packages. Error
 * texts are compared exactly, so any change to their wording must be made here too.
 */
#include "shell/update/update_feed.hpp"

#include <gtest/gtest.h>

namespace zolva::shell {
namespace {

// A parse failure becomes "<not JSON>", which no read_feed_document message matches. This keeps
// the two kinds of failure apart in the checks below.
base::Result<FeedDocument> read(std::string_view body) {
  auto json = parse_feed_json(body);
  if (!json) return base::fail("<not JSON>");
  return read_feed_document(std::move(*json));
}

// A complete package object. with_package splices it between two fragments, which in the cases
// below places it as the value of a platforms entry.
constexpr std::string_view kPackage = R"({"url": "https://x.test/p.exe", "signature": "c2ln"})";

std::string with_package(std::string_view before, std::string_view after = "") {
  return std::string(before) + std::string(kPackage) + std::string(after);
}

TEST(ParseFeedJson, TellsJsonFromNotJson) {
  // The rejected bodies are: empty, HTML, cut off after a member name, followed by trailing text,
  // holding a byte that is not valid UTF-8, and a cut-off literal.
  for (const char* body :
       {"", "<!DOCTYPE html><html></html>", "{\"version\": ", "{} x", "{\"a\": \"\xFF\"}", "nul"}) {
    EXPECT_FALSE(parse_feed_json(body).has_value()) << body;
  }
  // Any top-level value is accepted, including arrays, null, numbers with blanks around them, and
  // strings. The check that the top level is an object happens later, in read_feed_document.
  for (const char* body : {"{}", "[]", "null", " 5 ", "\"text\""}) {
    EXPECT_TRUE(parse_feed_json(body).has_value()) << body;
  }
}

TEST(ParseFeedJson, FindsRepeatedMembersWithTheirPlace) {
  auto json = parse_feed_json(
      R"({"a": 1, "a": 2, "p": {"x": {"u": 1, "u": 2}}, "l": [{"k": 1, "k": 2}], "b": {"a": 1}})");
  ASSERT_TRUE(json.has_value());
  ASSERT_EQ(json->repeated.size(), 3u);
  EXPECT_EQ(json->repeated[0].object_path, std::vector<std::string>{});
  EXPECT_EQ(json->repeated[0].name, "a");
  EXPECT_EQ(json->repeated[1].object_path, (std::vector<std::string>{"p", "x"}));
  EXPECT_EQ(json->repeated[1].name, "u");
  EXPECT_EQ(json->repeated[2].object_path, (std::vector<std::string>{"l", ""}));
  EXPECT_EQ(json->repeated[2].name, "k");
}

// Inputs that fuzzing found: the first took the program down, the second took most of a
// minute to read.
TEST(ParseFeedJson, RefusesNestingDeeperThanTheLimit) {
  // Builds an object whose "x" member holds levels-1 nested arrays, so the outer object brings the
  // total depth to levels. For example, nested(3) is {"x":[[]],"version":"1.2.0"}.
  const auto nested = [](std::size_t levels) {
    return R"({"x":)" + std::string(levels - 1, '[') + std::string(levels - 1, ']') +
           R"(,"version":"1.2.0"})";
  };
  EXPECT_FALSE(parse_feed_json(nested(60'000)).has_value());
  // One level over the limit fails. Exactly the limit parses, which shows the outer object counts
  // toward it.
  EXPECT_FALSE(parse_feed_json(nested(kMaxFeedDepth + 1)).has_value());
  auto deepest = parse_feed_json(nested(kMaxFeedDepth));
  ASSERT_TRUE(deepest.has_value());
  // The member after the deep arrays is still read correctly.
  EXPECT_EQ(deepest->value.at("version"), "1.2.0");
}

TEST(ParseFeedJson, ManyMembersKeepTheirOrderAndRepeatsTheirFirstPlace) {
  constexpr int kMembers = 100'000;
  std::string body = R"({"version": "1.2.0", "url": "https://x.test/a", "signature": "s")";
  // Adds members m0 to m99999 after the three feed members. The final "m5": -1 then repeats one of
  // them.
  for (int i = 0; i < kMembers; ++i) body += ",\"m" + std::to_string(i) + "\":" + std::to_string(i);
  body += R"(, "m5": -1})";
  auto json = parse_feed_json(body);
  ASSERT_TRUE(json.has_value());
  // The repeat adds no member, so the count is kMembers plus the three feed members.
  ASSERT_EQ(json->value.size(), kMembers + 3u);
  // items() walks the members in insertion order because the value is ordered JSON. Advancing by
  // three skips the feed members.
  auto member = json->value.items().begin();
  std::advance(member, 3);
  for (int i = 0; i < kMembers; ++i, ++member) {
    ASSERT_EQ(member.key(), "m" + std::to_string(i));
    // m5 keeps its first position but takes the repeated value, -1.
    ASSERT_EQ(member.value(), i == 5 ? -1 : i);
  }
  ASSERT_EQ(json->repeated.size(), 1u);
  EXPECT_EQ(json->repeated[0].name, "m5");
  // A repeated unknown member does not stop the document from being read.
  auto document = read_feed_document(std::move(*json));
  ASSERT_TRUE(document.has_value()) << document.error().text;
  EXPECT_EQ(document->url, "https://x.test/a");
}

TEST(ReadFeedDocument, ReadsBothShapes) {
  struct Case {
    std::string body;
    std::string version;
    std::optional<std::string> notes;
    bool has_platforms;
    std::optional<std::string> url;
  };
  // The cases show several rules. Leading lower-case v's are stripped: "vv1.2.0-beta.1+7" yields
  // 1.2.0-beta.1+7. "name" is accepted in place of "version". A null platforms counts as absent.
  // The URL is normalised: the scheme and host become lower case and a space becomes %20. Once
  // platforms is present, even empty, the top-level url and signature are not checked, so "not a
  // url" and signature 5 pass.
  const Case cases[] = {
      // One package for every target.
      {R"({"version": "1.2.0", "url": "https://x.test/a.exe", "signature": "s"})", "1.2.0",
       std::nullopt, false, "https://x.test/a.exe"},
      {R"({"version": "v1.2.0", "notes": "Të reja", "platforms": null,
           "url": "HTTPS://X.test/a b.exe", "signature": "s"})",
       "1.2.0", "Të reja", false, "https://x.test/a%20b.exe"},
      // Per target; the top-level package is not read at all.
      {with_package(
           R"({"version": "vv1.2.0-beta.1+7", "notes": null, "platforms": {"linux-x86_64": )",
           "}}"),
       "1.2.0-beta.1+7", std::nullopt, true, std::nullopt},
      {with_package(R"({"name": "2.0.0", "platforms": {"a": )", R"(}, "url": null})"), "2.0.0",
       std::nullopt, true, std::nullopt},
      {R"({"version": "1.2.0", "platforms": {}, "signature": "s"})", "1.2.0", std::nullopt, true,
       std::nullopt},
      {with_package(R"({"version": "1.2.0", "url": "not a url", "signature": 5,
           "platforms": {"linux-x86_64": )",
                    "}}"),
       "1.2.0", std::nullopt, true, std::nullopt},
      // Unknown members, even repeated or of any type, are ignored.
      {R"({"version": "1.2.0", "x": 1, "x": [], "url": "https://x.test/a", "signature": "s"})",
       "1.2.0", std::nullopt, false, "https://x.test/a"},
  };
  for (const Case& c : cases) {
    auto document = read(c.body);
    ASSERT_TRUE(document.has_value()) << c.body << ": " << document.error().text;
    EXPECT_EQ(document->version.text(), c.version) << c.body;
    EXPECT_EQ(document->notes, c.notes) << c.body;
    EXPECT_EQ(document->platforms.has_value(), c.has_platforms) << c.body;
    EXPECT_EQ(document->url, c.url) << c.body;
    // The document keeps the whole parsed JSON, which must equal a direct ordered_json parse of
    // the body.
    EXPECT_EQ(document->json, nlohmann::ordered_json::parse(c.body)) << c.body;
  }
}

TEST(ReadFeedDocument, KeepsPackagesAndDate) {
  // The date has fractional seconds and a +01:00 offset, which must come out as offset_minutes 60.
  auto document = read(R"({"version": "1.2.0", "pub_date": "2025-03-01T12:00:00.5+01:00",
      "platforms": {"linux-x86_64": {"url": "https://x.test/l", "signature": "sl", "size": 3},
                    "linux-x86_64-nsis": {"url": "https://x.test/n", "signature": "sn"}}})");
  ASSERT_TRUE(document.has_value()) << document.error().text;
  ASSERT_TRUE(document->pub_date.has_value());
  EXPECT_EQ(document->pub_date->year, 2025);
  EXPECT_EQ(document->pub_date->offset_minutes, 60);
  ASSERT_TRUE(document->platforms.has_value());
  // The extra size member does not stop the package from equalling one built only from url and
  // signature.
  EXPECT_EQ(document->platforms->at("linux-x86_64"), (FeedPackage{"https://x.test/l", "sl"}));
  EXPECT_EQ(document->platforms->at("linux-x86_64-nsis"), (FeedPackage{"https://x.test/n", "sn"}));
}

TEST(ReadFeedDocument, RefusesDocumentsThatDoNotFit) {
  struct Case {
    std::string body;
    std::string error;
  };
  // The start of a body whose platforms member holds a target named p. Each case appends that
  // target's value and closes the braces.
  const std::string kPlatformsP = R"({"version": "1.2.0", "platforms": {"p": )";
  // "version" and "name" are one field. Any two of them give "duplicate field `version`", and a
  // wrong type under "name" is reported as field version. At the top level, a null url or
  // signature means "not set". In a target package, both must be strings, and null is refused with
  // a dotted path such as platforms.p.url. A date without a time part is refused.
  const Case cases[] = {
      {"[]", "invalid type: array, expected an object"},
      {"null", "invalid type: null, expected an object"},
      // version / name
      {R"({"url": "https://x.test/a", "signature": "s"})", "missing field `version`"},
      {R"({"version": null})", "invalid type: null, expected a string in field `version`"},
      {R"({"version": 1})", "invalid type: number `1`, expected a string in field `version`"},
      {R"({"name": ["1.2.0"]})", "invalid type: array, expected a string in field `version`"},
      {R"({"version": ""})", "empty string, expected a semver version"},
      {R"({"version": "V1.2.0"})", "unexpected character 'V' while parsing major version number"},
      {R"({"version": "1.2.0", "name": "1.2.0"})", "duplicate field `version`"},
      {R"({"version": "1.2.0", "version": "1.2.0"})", "duplicate field `version`"},
      {R"({"name": "1.2.0", "name": "1.3.0"})", "duplicate field `version`"},
      // notes and pub_date
      {R"({"version": "1.2.0", "notes": 5})",
       "invalid type: number `5`, expected a string or null in field `notes`"},
      {R"({"version": "1.2.0", "notes": "a", "notes": "b"})", "duplicate field `notes`"},
      {R"({"version": "1.2.0", "pub_date": true})",
       "invalid type: boolean `true`, expected a string or null in field `pub_date`"},
      {R"({"version": "1.2.0", "pub_date": "2025-13-01T00:00:00Z"})",
       "the 'month' component could not be parsed"},
      {R"({"version": "1.2.0", "pub_date": "2025-03-01"})", "a character literal was not valid"},
      // the single-package shape
      {R"({"version": "1.2.0", "signature": "s"})",
       "the `url` field was not set on the updater response"},
      {R"({"version": "1.2.0", "url": null, "signature": "s", "platforms": null})",
       "the `url` field was not set on the updater response"},
      {R"({"version": "1.2.0", "url": "https://x.test/a"})",
       "the `signature` field was not set on the updater response"},
      {R"({"version": "1.2.0", "url": "a.exe", "signature": "s"})", "relative URL without a base"},
      {R"({"version": "1.2.0", "url": "https://", "signature": "s"})", "empty host"},
      {R"({"version": "1.2.0", "url": 1, "signature": "s"})",
       "invalid type: number `1`, expected a string or null in field `url`"},
      {R"({"version": "1.2.0", "url": "https://x.test/a", "signature": {}})",
       "invalid type: object, expected a string or null in field `signature`"},
      {R"({"version": "1.2.0", "url": "https://x.test/a", "url": "https://x.test/b", "signature": "s"})",
       "duplicate field `url`"},
      // platforms and its packages
      {R"({"version": "1.2.0", "platforms": []})",
       "invalid type: array, expected an object or null in field `platforms`"},
      {R"({"version": "1.2.0", "platforms": {}, "platforms": {}})", "duplicate field `platforms`"},
      {kPlatformsP + R"("x"}})",
       "invalid type: string \"x\", expected an object in field `platforms.p`"},
      {kPlatformsP + R"({"signature": "s"}}})", "missing field `url`"},
      {kPlatformsP + R"({"url": "https://x.test/a"}}})", "missing field `signature`"},
      {kPlatformsP + R"({"url": null, "signature": "s"}}})",
       "invalid type: null, expected a string in field `platforms.p.url`"},
      {kPlatformsP + R"({"url": "https://x.test/a", "signature": 0}}})",
       "invalid type: number `0`, expected a string in field `platforms.p.signature`"},
      {kPlatformsP + R"({"url": "/a", "signature": "s"}}})", "relative URL without a base"},
      {kPlatformsP +
           R"({"url": "https://x.test/a", "url": "https://x.test/a", "signature": "s"}}})",
       "duplicate field `url`"},
      {kPlatformsP + R"({"url": "https://x.test/a", "signature": "s", "signature": "s"}}})",
       "duplicate field `signature`"},
  };
  for (const Case& c : cases) {
    auto document = read(c.body);
    ASSERT_FALSE(document.has_value()) << c.body;
    EXPECT_EQ(document.error().text, c.error) << c.body;
  }
}

}  // namespace
}  // namespace zolva::shell
