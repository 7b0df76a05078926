/*
 * Drives answer_own_origin against an asset table of Brotli-packed test files and checks the
 * status, the two response headers and the body for each request. A request on the own origin has
 * its path percent-decoded, loses its query, fragment and empty components, and is then tried as
 * is, with .html added, and as a directory index. When no file decodes, the request falls back to
 * the start page. Requests on any other origin get the empty path, and so the start page. Without
 * a usable start page the answer is a 500 with a plain-text message naming the resolved path.
 */
#include "config/own_origin.hpp"

#include <gtest/gtest.h>

#include "packed_assets.hpp"

namespace zolva::config {
namespace {

using test_assets::brotli_pack;
using test_assets::bytes_of;
using test_assets::PackedAssets;
using test_assets::truncated;
using namespace std::string_view_literals;

// The trailing byte is not valid UTF-8; kPageAsSent is what this HTML body must come out as once
// that byte is replaced.
constexpr std::string_view kPage = "<!DOCTYPE html>\n<title>Zolva</title>\xFF";
constexpr std::string_view kPageAsSent = "<!DOCTYPE html>\n<title>Zolva</title>\xEF\xBF\xBD";
constexpr std::string_view kScript = "window.ZOLVA_URL = \"https://zolvamo.com\";\n";
constexpr std::string_view kFont = "wOF2\0\1\0\0 glyphs"sv;
constexpr std::string_view kHelp = "<p>Ndihmë</p>";
constexpr std::string_view kData = "x\xFFy";  // not HTML, so sent exactly as packed

// Builds the exact expected header list, in this order; expect_answer compares the whole vector,
// so any extra or reordered header fails.
std::vector<HeaderField> headers(std::string_view allow_origin, std::string_view type) {
  return {{"Access-Control-Allow-Origin", std::string(allow_origin)},
          {"Content-Type", std::string(type)}};
}

struct Answer {
  int status;
  std::string_view type;
  std::string_view body;
};

// allow_origin defaults to kOwnOrigin, so most cases need only the URI and the answer; every
// failure message carries the URI.
void expect_answer(const AssetTable& table, std::string_view uri, const Answer& expected,
                   std::string_view allow_origin = kOwnOrigin) {
  const auto response = answer_own_origin(table, uri, allow_origin);
  EXPECT_EQ(response.status, expected.status) << uri;
  EXPECT_EQ(response.headers, headers(allow_origin, expected.type)) << uri;
  EXPECT_EQ(response.body, bytes_of(expected.body)) << uri;
}

class OwnOriginTest : public ::testing::Test {
 protected:
  // packed_ is declared before table_, so it is built first, and table_ points into its bytes.
  // /broken.js holds raw text rather than a stream, so it cannot decode.
  PackedAssets packed_{{
      {"/index.html", brotli_pack(kPage)},
      {"/config.js", brotli_pack(kScript)},
      {"/fonts/plus-jakarta-sans-500.woff2", brotli_pack(kFont)},
      {"/help/index.html", brotli_pack(kHelp)},
      {"/ü.txt", brotli_pack("ü")},
      {"/data.js", brotli_pack(kData)},
      {"/broken.js", bytes_of("not a stream")},
  }};
  AssetTable table_ = packed_.table();
};

TEST_F(OwnOriginTest, ServesFilesWithFallBacksToTheStartPage) {
  struct Case {
    std::string_view uri;
    Answer answer;
  };
  const Answer page{200, "text/html", kPageAsSent};
  const Answer script{200, "text/javascript", kScript};
  const Answer font{200, "application/font-woff", kFont};
  // %63 decodes to 'c', and %5C decodes to a backslash that counts as a path separator, so both
  // reach existing files. %C3%BC decodes to the key of /ü.txt. In "#y?x=1" the fragment starts at
  // '#', so "?x=1" belongs to the fragment.
  const Case cases[] = {
      {"zolva://localhost/", page},
      {"zolva://localhost", page},
      {"zolva://localhost/index.html", page},
      {"zolva://localhost/index", page},   // through "index.html"
      {"zolva://localhost/fonts/", page},  // no fonts, fonts.html or fonts/index.html
      {"zolva://localhost/kycu", page},
      {"zolva://localhost/Config.js", page},  // keys are case-sensitive
      {"zolva://localhost/broken.js", page},  // a stream that does not decode
      {"zolva://localhost/?x=1", page},
      {"https://example.com/config.js", page},  // not the own origin: the empty path
      {"zolva://other/config.js", page},
      {"zolva://localhost/config.js", script},
      {"zolva://localhost/config.js?x=1#y", script},
      {"zolva://localhost/config.js#y?x=1", script},
      {"zolva://localhost/%63onfig.js", script},
      {"zolva://localhost//config.js", script},  // empty components do not count
      {"zolva://localhost/fonts/plus-jakarta-sans-500.woff2", font},
      {"zolva://localhost/fonts%5Cplus-jakarta-sans-500.woff2", font},
      {"zolva://localhost/help", {200, "text/html", kHelp}},  // through "help/index.html"
      {"zolva://localhost/help/", {200, "text/html", kHelp}},
      {"zolva://localhost/%C3%BC.txt", {200, "text/plain", "ü"}},
      {"zolva://localhost/data.js", {200, "text/javascript", kData}},
  };
  for (const auto& c : cases) expect_answer(table_, c.uri, c.answer);
}

TEST_F(OwnOriginTest, SendsBackTheGivenOrigin) {
  // The given origin is sent back unchanged in Access-Control-Allow-Origin instead of kOwnOrigin.
  expect_answer(table_, "zolva://localhost/config.js", {200, "text/javascript", kScript},
                "https://zolvamo.com");
}

TEST(OwnOriginContentType, FollowsTheRequestPathNotTheFileServed) {
  // index.html is the only file, so every request below is served its body, and only the content
  // type changes.
  const PackedAssets packed({{"/index.html", brotli_pack("plain words")}});
  const auto table = packed.table();
  struct Case {
    std::string_view uri;
    std::string_view type;
  };
  const Case cases[] = {
      {"zolva://localhost/", "text/html"},  // the path becomes "index.html"
      {"zolva://localhost/notes.json", "application/json"},
      {"zolva://localhost/style.css", "text/css"},
      {"zolva://localhost/kycu", "text/html"},
  };
  for (const auto& c : cases) expect_answer(table, c.uri, {200, c.type, "plain words"});
}

TEST(OwnOriginWithoutStartPage, AnswersNotFound) {
  struct Case {
    std::string_view uri;
    std::string_view body;
  };
  // Each message names the path as resolved: the leading slash, the query and the trailing slash
  // are gone, the undecodable %FF byte is replaced as in kPageAsSent, and a lone '%' at the end is
  // kept as is. A foreign origin resolves to index.html.
  const Case cases[] = {
      {"zolva://localhost/kycu", "asset not found: kycu"},
      {"zolva://localhost/", "asset not found: index.html"},
      {"https://example.com/x", "asset not found: index.html"},
      {"zolva://localhost/a/b/?q", "asset not found: a/b"},
      {"zolva://localhost/%FFx", "asset not found: \xEF\xBF\xBDx"},
      {"zolva://localhost/100%", "asset not found: 100%"},
  };
  const PackedAssets without_page({{"/config.js", brotli_pack(kScript)}});
  const PackedAssets damaged_page({{"/index.html", truncated(brotli_pack(kPage))}});
  // A missing start page and one whose stream is cut short fail in the same way, with status 500
  // and text/plain.
  for (const auto* packed : {&without_page, &damaged_page}) {
    const auto table = packed->table();
    for (const auto& c : cases) expect_answer(table, c.uri, {500, "text/plain", c.body});
  }
  // Other files are still served when the start page is missing.
  expect_answer(without_page.table(), "zolva://localhost/config.js",
                {200, "text/javascript", kScript});
}

TEST(OwnOriginEmbedded, ServesTheStartPageFilesWithTheirTypes) {
  // Uses the files packed into the program and checks only status and headers, since their
  // contents are not fixed here.
  const AssetTable table(embedded_assets());
  struct Case {
    std::string_view path;
    std::string_view type;
  };
  const Case cases[] = {
      {"/", "text/html"},
      {"/index.html", "text/html"},
      {"/config.js", "text/javascript"},
      {"/fonts/plus-jakarta-sans-500.woff2", "application/font-woff"},
      {"/fonts/plus-jakarta-sans-700.woff2", "application/font-woff"},
  };
  for (const auto& c : cases) {
    const auto response = answer_own_origin(table, own_origin_url(c.path), kOwnOrigin);
    EXPECT_EQ(response.status, 200) << c.path;
    EXPECT_EQ(response.headers, headers(kOwnOrigin, c.type)) << c.path;
  }
}

TEST(OwnOriginUrl, PlacesThePathUnderTheOwnOrigin) {
  // A leading slash in the path is dropped, so the URI never gets a doubled slash after the
  // origin.
  EXPECT_EQ(own_origin_url("index.html"), "zolva://localhost/index.html");
  EXPECT_EQ(own_origin_url("/index.html"), "zolva://localhost/index.html");
  EXPECT_EQ(own_origin_url("fonts/a.woff2"), "zolva://localhost/fonts/a.woff2");
}

}  // namespace
}  // namespace zolva::config
