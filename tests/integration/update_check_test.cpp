/*
 * Runs the update commands against a local HTTPS test server shared by the whole suite.
 * update_info answers with the offer as JSON or null, and update_install answers with an error
 * text or nothing. Each test sets the server's routes, builds updater settings from endpoint
 * paths, and compares both answers. The context points the updater at the server and records its
 * events in record_. The current version these tests see is 1.0.1.
 */
#include "shell/update/update_check.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "shell/update/update_commands.hpp"
#include "update_test_context.hpp"

namespace zolva::shell {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::string_literals;

// No package is downloaded here, so the key and signatures are only carried along.
constexpr const char* kPubkey = "cHVia2V5";

class UpdateCheckTest : public ::testing::Test {
 protected:
  // One server serves every test in the suite, so each test replaces its routes. The server is
  // deleted in TearDownTestSuite.
  static void SetUpTestSuite() {
    test::clear_proxy_environment();
    server_ = new test::UpdateTestServer();
  }
  static void TearDownTestSuite() { delete server_; }

  static Json settings_for(const std::vector<std::string>& paths) {
    std::vector<std::string> endpoints;
    for (const std::string& path : paths) {
      // Relative paths become server addresses, while full https addresses, such as the
      // unreachable one, are used unchanged.
      endpoints.push_back(path.starts_with("https://") ? path : server_->url(path));
    }
    return test::updater_settings(endpoints, kPubkey);
  }

  // `update_info`'s reply as text and `update_install`'s answer for the same feed.
  std::pair<std::string, std::optional<std::string>> ask(const std::vector<std::string>& paths) {
    // Each ask uses a fresh context, and both commands read the same feed.
    const auto context = test::updater_context(record_, *server_);
    return {update_info(settings_for(paths), context).dump(),
            update_install(settings_for(paths), context)};
  }

  // `extra` goes just before the closing brace, so it must begin with a comma.
  static std::string feed(std::string_view version, std::string_view extra = "") {
    return R"({"version": ")" + std::string(version) +
           R"(", "platforms": {"linux-x86_64": {"url": ")" + server_->url("/package") +
           R"(", "signature": "c2ln"}})" + std::string(extra) + "}";
  }

  static inline test::UpdateTestServer* server_ = nullptr;
  test::PlatformRecord record_;
  test::TempFolder files_;
};

TEST_F(UpdateCheckTest, OffersOnlyStrictlyNewerVersions) {
  struct Case {
    std::string body;
    std::string info;  // `update_info`'s reply
  };
  const Case cases[] = {
      {feed("v1.2.0", R"(, "notes": "Të reja:\n- faturat")"),
       R"({"version":"1.2.0","notes":"Të reja:\n- faturat"})"},
      {feed("1.2.0-beta.1+7"), R"({"version":"1.2.0-beta.1+7","notes":""})"},
      {feed("1.0.2-rc.1", R"(, "notes": null)"), R"({"version":"1.0.2-rc.1","notes":""})"},
      {feed("1.0.1+build.5"), R"({"version":"1.0.1+build.5","notes":""})"},
      {feed("1.0.1"), "null"},
      {feed("1.0.1-rc.1"), "null"},
      {feed("0.9.0"), "null"},
  };
  for (const Case& c : cases) {
    server_->set_routes({{"/latest.json", {{"body", c.body}}}});
    const auto [info, install_error] = ask({"/latest.json"});
    EXPECT_EQ(info, c.info) << c.body;
    if (c.info == "null") {
      // When nothing newer is offered, install answers with the up-to-date text.
      EXPECT_EQ(install_error, std::string(kUpToDate)) << c.body;
    }
  }
}

TEST_F(UpdateCheckTest, OfferCarriesTheChosenPackage) {
  const std::string body = R"({"version": "1.2.0", "notes": "n", "pub_date": "2025-03-01T12:00:00Z",
      "platforms": {"linux-x86_64": {"url": "https://pkg.test/plain", "signature": "sp"},
                    "linux-x86_64-nsis": {"url": "https://pkg.test/nsis", "signature": "sn"}}})";
  server_->set_routes({{"/latest.json", {{"body", body}}}});
  auto updater =
      make_updater(settings_for({"/latest.json"}), test::updater_context(record_, *server_));
  ASSERT_TRUE(updater.has_value()) << updater.error().text;
  auto offer = check_for_update(*updater);
  ASSERT_TRUE(offer.has_value()) << offer.error().text;
  ASSERT_TRUE(offer->has_value());
  const UpdateOffer& o = **offer;
  EXPECT_EQ(o.version, "1.2.0");
  EXPECT_EQ(o.current_version, "1.0.1");
  EXPECT_EQ(o.notes, "n");
  ASSERT_TRUE(o.pub_date.has_value());
  EXPECT_EQ(o.pub_date->day, 1);
  // Both targets exist, and the "-nsis" one wins, matching its first place in the fallback list
  // named by the failure text below.
  EXPECT_EQ(o.target, "linux-x86_64-nsis");
  EXPECT_EQ(o.download_url, "https://pkg.test/nsis");
  EXPECT_EQ(o.signature, "sn");
  EXPECT_EQ(o.feed, Json::parse(body));
  EXPECT_EQ(o.install.pubkey, kPubkey);
  EXPECT_EQ(o.install.app_name, "Zolva");

  // The last request the server saw is the feed fetch, and it carries the JSON Accept header and
  // the versioned User-Agent.
  const nlohmann::json sent = server_->requests().back();
  EXPECT_EQ(sent["path"], "/latest.json");
  EXPECT_EQ(sent["headers"]["Accept"], "application/json");
  EXPECT_EQ(sent["headers"]["User-Agent"], "zolva-updater/1.0.1");
}

TEST_F(UpdateCheckTest, AddressVariablesAreFilledIn) {
  // The 204 route only exists for the fully substituted path, and the request path confirms every
  // variable was filled in.
  server_->set_routes({{"/linux/x86_64/1.0.1/nsis", {{"status", 204}}}});
  ask({"/{{target}}/{{arch}}/{{current_version}}/{{bundle_type}}"});
  EXPECT_EQ(server_->requests().back()["path"], "/linux/x86_64/1.0.1/nsis");
}

TEST_F(UpdateCheckTest, FailuresGiveNullAndTheirTexts) {
  server_->set_routes({
      {"/empty", {{"status", 204}}},
      {"/missing", {{"status", 404}}},
      {"/broken", {{"status", 500}, {"body", "{\"version\": \"9.0.0\"}"}}},
      {"/html", {{"body", "<!DOCTYPE html><html><body>Zolva</body></html>"}}},
      {"/no-version", {{"body", R"({"notes": "x"})"}}},
      {"/other-platform",
       {{"body", R"({"version": "1.2.0", "platforms": {"windows-x86_64": {"url": "https://p.test/",
                     "signature": "s"}}})"}}},
  });
  const std::string unreachable = "https://127.0.0.1:1/latest.json";
  struct Case {
    std::vector<std::string> endpoints;
    std::string install_error;
  };
  const std::string kNoDocument = "Could not fetch a valid release JSON from the remote";
  // A 204 means up to date. A 404 and a 500 both give the same no-document text, even when the 500
  // carries a body. Unreadable bodies, failed redirects, unreachable hosts, a missing version and
  // a missing platform each have their own text.
  const Case cases[] = {
      {{"/empty"}, std::string(kUpToDate)},
      {{"/missing"}, kNoDocument},
      {{"/broken"}, kNoDocument},
      {{"/html"}, "error decoding response body for url (" + server_->url("/html") + ")"},
      {{"/hop/11"}, "error following redirect for url (" + server_->url("/hop/11") + ")"},
      {{unreachable}, "error sending request for url (" + unreachable + ")"},
      {{"/no-version"}, "missing field `version`"},
      {{"/other-platform"},
       "None of the fallback platforms `[\"linux-x86_64-nsis\", \"linux-x86_64\"]` were found in "
       "the response `platforms` object"},
  };
  for (const Case& c : cases) {
    const auto [info, install_error] = ask(c.endpoints);
    EXPECT_EQ(info, "null") << c.endpoints[0];
    EXPECT_EQ(install_error, c.install_error) << c.endpoints[0];
  }
  // No failure records an event.
  EXPECT_TRUE(record_.events.empty());
}

TEST_F(UpdateCheckTest, AddressesAreTriedInOrder) {
  server_->set_routes({
      {"/good", {{"body", feed("1.2.0")}}},
      {"/missing", {{"status", 404}}},
      {"/empty", {{"status", 204}}},
      {"/html", {{"body", "<html>"}}},
      {"/bad", {{"body", R"({"version": "one"})"}}},
      {"/short", {{"body", feed("1.2.0")}, {"short_body", true}}},
  });
  const std::string unreachable = "https://127.0.0.1:1/latest.json";
  const std::string kOffered = R"({"version":"1.2.0","notes":""})";
  const std::string kBadVersion = "unexpected character 'o' while parsing major version number";
  struct Case {
    std::vector<std::string> endpoints;
    std::string info;
    std::optional<std::string> install_error;  // only checked when the info is null
    std::vector<std::string> requested;
  };
  // A 404, an unreachable host or a bad version moves on to the next address, and the first good
  // feed stops the search. A 204, a cut-short body or an unreadable body stops at once. When every
  // address fails, the bad version's text outlives a later 404.
  const Case cases[] = {
      {{"/missing", "/good"}, kOffered, {}, {"/missing", "/good"}},
      {{unreachable, "/good"}, kOffered, {}, {"/good"}},  // the failure is forgotten
      {{"/bad", "/good"}, kOffered, {}, {"/bad", "/good"}},
      {{"/good", "/missing"}, kOffered, {}, {"/good"}},
      {{"/bad", "/missing"}, "null", kBadVersion, {"/bad", "/missing"}},
      {{unreachable, "/missing"},
       "null",
       "error sending request for url (" + unreachable + ")",
       {"/missing"}},
      {{"/empty", "/good"}, "null", std::string(kUpToDate), {"/empty"}},
      {{"/short", "/good"},
       "null",
       "request or response body error for url (" + server_->url("/short") + ")",
       {"/short"}},
      {{"/html", "/good"},
       "null",
       "error decoding response body for url (" + server_->url("/html") + ")",
       {"/html"}},
  };
  for (const Case& c : cases) {
    // Counting the earlier requests first lists only this case's paths. The unreachable address
    // never reaches the server, so it is never listed.
    const std::size_t before = server_->requests().size();
    const auto context = test::updater_context(record_, *server_);
    EXPECT_EQ(update_info(settings_for(c.endpoints), context).dump(), c.info) << c.endpoints[0];
    std::vector<std::string> requested;
    const auto requests = server_->requests();
    for (std::size_t i = before; i < requests.size(); ++i) requested.push_back(requests[i]["path"]);
    EXPECT_EQ(requested, c.requested) << c.endpoints[0];
    if (c.install_error) {
      EXPECT_EQ(update_install(settings_for(c.endpoints), context), c.install_error)
          << c.endpoints[0];
    }
  }
}

TEST_F(UpdateCheckTest, FeedsAreReadUpToSixteenMebibytes) {
  // The limit is 16777216 bytes.
  constexpr std::size_t kLimit = 16 * 1024 * 1024;
  const std::size_t frame = feed("1.2.0", R"(, "notes": "")").size();
  const auto feed_file = [&](std::size_t size) {
    const auto path = files_.path() / ("feed-" + std::to_string(size) + ".json");
    // The padding is size minus frame characters, so each file is exactly `size` bytes long.
    std::ofstream(path) << feed("1.2.0", R"(, "notes": ")" + std::string(size - frame, 'n') + "\"");
    EXPECT_EQ(std::filesystem::file_size(path), size);
    return path.string();
  };
  server_->set_routes({{"/largest", {{"body_file", feed_file(kLimit)}}},
                       {"/too-large", {{"body_file", feed_file(kLimit + 1)}}}});
  // Compared by their ends: a failure message must not print 16 MiB.
  const std::string largest = ask({"/largest"}).first;
  EXPECT_TRUE(largest.starts_with(R"({"version":"1.2.0","notes":"nnn)")) << largest.substr(0, 80);
  // The reply grows by the same padding as the file, so the largest feed was read whole.
  EXPECT_EQ(largest.size(), R"({"version":"1.2.0","notes":""})"s.size() + kLimit - frame);
  const auto [info, install_error] = ask({"/too-large"});
  EXPECT_TRUE(info == "null") << info.substr(0, 80);
  EXPECT_EQ(install_error,
            "request or response body error for url (" + server_->url("/too-large") + ")");
}

TEST_F(UpdateCheckTest, UntrustedServerIsNotAsked) {
  server_->set_routes({{"/good", {{"body", feed("1.2.0")}}}});
  auto context = test::updater_context(record_, *server_);
  // With the test CA file removed, the server's certificate is not accepted, so no feed is read.
  context.trusted_ca_file.reset();  // the system store does not know the test CA
  EXPECT_EQ(update_info(settings_for({"/good"}), context), nullptr);
  EXPECT_EQ(update_install(settings_for({"/good"}), context),
            "error sending request for url (" + server_->url("/good") + ")");
}

TEST_F(UpdateCheckTest, SettingsErrorsReachInstallOnly) {
  const auto context = test::updater_context(record_, *server_);
  // With no endpoints, update_info gives only null, while install reports the settings error.
  const Json no_endpoints = test::updater_settings({}, kPubkey);
  EXPECT_EQ(update_info(no_endpoints, context), nullptr);
  EXPECT_EQ(update_install(no_endpoints, context), "Updater does not have any endpoints set.");
}

}  // namespace
}  // namespace zolva::shell
