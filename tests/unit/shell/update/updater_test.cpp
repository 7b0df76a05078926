/*
 * Tests how an updater is built from its settings. read_updater_settings parses a JSON settings
 * object into endpoints, an install mode and installer args, and refuses bad input with exact
 * texts. make_updater joins those settings with an UpdaterContext describing the running app and
 * adds the request and install defaults. request_headers and the installer name functions are
 * small helpers tested alongside. Errors are compared as full strings, so any change of wording
 * breaks these tests.
 */
#include "shell/update/updater.hpp"

#include <gtest/gtest.h>

#include "config/config_record.hpp"

namespace zolva::shell {
namespace {

using Json = nlohmann::ordered_json;

// Describes a running app at version 1.0.1. value() assumes the literal parses. process_args is
// later checked to reach the install settings unchanged.
UpdaterContext context() {
  UpdaterContext c;
  c.app_name = "Zolva";
  c.current_version = base::parse_version("1.0.1").value();
  c.os_name = "linux";
  c.arch = "x86_64";
  c.installer_kind = InstallerKind::nsis;
  c.process_args = {"/opt/zolva/zolva", "--flag"};
  return c;
}

TEST(ReadUpdaterSettings, ReadsTheCompiledInSettings) {
  auto settings = read_updater_settings(config::updater_settings());
  ASSERT_TRUE(settings.has_value()) << settings.error().text;
  ASSERT_EQ(settings->endpoints.size(), 1u);
  EXPECT_TRUE(settings->endpoints[0].starts_with("https://"));
  EXPECT_TRUE(settings->endpoints[0].ends_with("/downloads/desktop/latest.json"));
  EXPECT_EQ(settings->install_mode, InstallMode::passive);
  EXPECT_TRUE(settings->installer_args.empty());
}

TEST(ReadUpdaterSettings, AcceptsBothSpellingsAndDefaults) {
  struct Case {
    std::string json;
    InstallMode mode;
    std::vector<std::string> installer_args;
    std::vector<std::string> endpoints;
  };
  const Case cases[] = {
      {R"({"pubkey": "k"})", InstallMode::passive, {}, {}},
      {R"({"pubkey": "k", "windows": null})", InstallMode::passive, {}, {}},
      {R"({"pubkey": "k", "windows": {"installMode": "basicUi"}})", InstallMode::basic_ui, {}, {}},
      {R"({"pubkey": "k", "windows": {"install-mode": "quiet", "installer-args": ["/D=x"]}})",
       InstallMode::quiet,
       {"/D=x"},
       {}},
      {R"({"pubkey": "k", "windows": {"installerArgs": ["a", "b"]}, "other": 1})",
       InstallMode::passive,
       {"a", "b"},
       {}},
      // Endpoints are kept as the URL parser writes them: braces of variables get encoded.
      {R"({"pubkey": "k", "endpoints": ["HTTPS://Example.COM/{{target}}/x"]})",
       InstallMode::passive,
       {},
       {"https://example.com/%7B%7Btarget%7D%7D/x"}},
  };
  for (const Case& c : cases) {
    auto settings = read_updater_settings(Json::parse(c.json));
    ASSERT_TRUE(settings.has_value()) << c.json << ": " << settings.error().text;
    EXPECT_EQ(settings->install_mode, c.mode) << c.json;
    EXPECT_EQ(settings->installer_args, c.installer_args) << c.json;
    EXPECT_EQ(settings->endpoints, c.endpoints) << c.json;
  }
}

// Each text names the JSON type and value found and, where there is one, the field. A relative
// endpoint and a plain http endpoint are both refused. Giving both spellings of the install mode
// counts as a duplicate and is reported under the camelCase name.
TEST(ReadUpdaterSettings, RefusesWithClearTexts) {
  struct Case {
    std::string json;
    std::string error;
  };
  const Case cases[] = {
      {R"([])", "invalid type: array, expected an object"},
      {R"({})", "missing field `pubkey`"},
      {R"({"pubkey": 5})", "invalid type: number `5`, expected a string in field `pubkey`"},
      {R"({"pubkey": "k", "endpoints": "https://a/"})",
       "invalid type: string \"https://a/\", expected an array of strings in field `endpoints`"},
      {R"({"pubkey": "k", "endpoints": [1]})",
       "invalid type: number `1`, expected a string in field `endpoints`"},
      {R"({"pubkey": "k", "endpoints": ["/latest.json"]})", "relative URL without a base"},
      {R"({"pubkey": "k", "endpoints": ["http://example.com/latest.json"]})",
       "The configured updater endpoint must use a secure protocol like `https`."},
      {R"({"pubkey": "k", "windows": []})",
       "invalid type: array, expected an object or null in field `windows`"},
      {R"({"pubkey": "k", "windows": {"installMode": "silent"}})",
       "unknown variant `silent`, expected one of `basicUi`, `quiet`, `passive`"},
      {R"({"pubkey": "k", "windows": {"installMode": "quiet", "install-mode": "quiet"}})",
       "duplicate field `installMode`"},
      {R"({"pubkey": "k", "windows": {"installerArgs": [true]}})",
       "invalid type: boolean `true`, expected a string in field `installerArgs`"},
  };
  for (const Case& c : cases) {
    auto settings = read_updater_settings(Json::parse(c.json));
    ASSERT_FALSE(settings.has_value()) << c.json;
    EXPECT_EQ(settings.error().text, c.error) << c.json;
  }
}

// relaunch defaults to true, there are no extra headers and no CA file, and pubkey is copied from
// the settings object.
TEST(MakeUpdater, JoinsSettingsAndContext) {
  auto updater = make_updater(config::updater_settings(), context());
  ASSERT_TRUE(updater.has_value()) << updater.error().text;
  EXPECT_EQ(updater->endpoints.size(), 1u);
  EXPECT_EQ(updater->current_version.text(), "1.0.1");
  EXPECT_EQ(updater->install.app_name, "Zolva");
  EXPECT_EQ(updater->install.pubkey, config::updater_settings()["pubkey"]);
  EXPECT_TRUE(updater->install.relaunch);
  EXPECT_EQ(updater->install.process_args, context().process_args);
  EXPECT_TRUE(updater->request.headers.empty());
  EXPECT_FALSE(updater->request.trusted_ca_file.has_value());
}

// A missing endpoints list and an empty one give the same text. An error from reading the settings
// is passed up unchanged, ahead of the endpoint check.
TEST(MakeUpdater, RefusesSettingsWithoutEndpoints) {
  for (const char* json : {R"({"pubkey": "k"})", R"({"pubkey": "k", "endpoints": []})"}) {
    auto updater = make_updater(Json::parse(json), context());
    ASSERT_FALSE(updater.has_value()) << json;
    EXPECT_EQ(updater.error().text, "Updater does not have any endpoints set.");
  }
  auto unreadable = make_updater(Json::parse("{}"), context());
  ASSERT_FALSE(unreadable.has_value());
  EXPECT_EQ(unreadable.error().text, "missing field `pubkey`");
}

// With no headers, one Accept entry with the given value is added. When an "accept" entry already
// exists it is kept, and no second entry is added.
TEST(RequestHeaders, AddsAcceptUnlessPresent) {
  EXPECT_EQ(request_headers({}, "application/json").size(), 1u);
  EXPECT_EQ(request_headers({}, "application/json")[0].value, "application/json");
  // Headers come first, as one lower-case "accept" pair, followed by no CA file.
  const RequestSettings with_accept{{{"accept", "text/plain"}}, std::nullopt};
  const auto headers = request_headers(with_accept, "application/json");
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0].value, "text/plain");
}

// installer_kind_from_name is usable in constant expressions, as the static_asserts show. The
// lookup is case-sensitive and gives none for an empty name. Each of the five names round-trips
// through installer_name.
TEST(InstallerKindFromName, KnowsTheFiveKinds) {
  static_assert(installer_kind_from_name("nsis") == InstallerKind::nsis);
  static_assert(!installer_kind_from_name("").has_value());
  for (const char* name : {"deb", "rpm", "appimage", "msi", "nsis"}) {
    auto kind = installer_kind_from_name(name);
    ASSERT_TRUE(kind.has_value()) << name;
    EXPECT_EQ(installer_name(*kind), name);
  }
  EXPECT_FALSE(installer_kind_from_name("NSIS").has_value());
}

}  // namespace
}  // namespace zolva::shell
