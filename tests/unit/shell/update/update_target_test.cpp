/*
 * Tests how the updater picks an entry from an update feed. target_keys builds an ordered list of
 * platform keys from the updater's os, arch and installer kind. choose_package takes the first key
 * of that list that the feed's platforms map holds. The tests always chain the two calls, so a
 * change in key order or key spelling shows up in the chosen package and in the error text.
 */
#include "shell/update/update_target.hpp"

#include <gtest/gtest.h>

namespace zolva::shell {
namespace {

// Fixes os and arch so that only the installer kind varies. Keys come out as "linux-x86_64", with
// "-<kind>" added when a kind is set.
Updater updater_for(std::optional<InstallerKind> kind) {
  Updater updater;
  updater.os_name = "linux";
  updater.arch = "x86_64";
  updater.installer_kind = kind;
  return updater;
}

// The installer-specific key comes first and the plain key always follows it as a fallback.
// Without a kind there is only the plain key.
TEST(TargetKeys, InstallerSpecificKeyFirstWhenTheBuildNamesOne) {
  EXPECT_EQ(target_keys(updater_for(InstallerKind::nsis)),
            (std::vector<std::string>{"linux-x86_64-nsis", "linux-x86_64"}));
  EXPECT_EQ(target_keys(updater_for(InstallerKind::appimage)),
            (std::vector<std::string>{"linux-x86_64-appimage", "linux-x86_64"}));
  EXPECT_EQ(target_keys(updater_for(std::nullopt)), (std::vector<std::string>{"linux-x86_64"}));
}

// Keys match exactly, case included, so "Linux-x86_64" and "linux-x86_64-NSIS" miss. A platforms
// object that is present but empty is an error that lists every tried key in order. A document
// with no platforms object at all instead yields its top-level url and signature under the first
// key.
TEST(ChoosePackage, FirstKeyTheFeedHasWins) {
  const FeedPackage nsis{"https://x.test/n", "sn"};
  const FeedPackage plain{"https://x.test/p", "sp"};
  const FeedPackage top{"https://x.test/t", "st"};
  using Platforms = std::map<std::string, FeedPackage>;
  struct Case {
    std::string name;
    std::optional<InstallerKind> kind;
    std::optional<Platforms> platforms;
    base::Result<ChosenPackage> expected;
  };
  const std::string kNoneOfBoth =
      "None of the fallback platforms `[\"linux-x86_64-nsis\", \"linux-x86_64\"]` were found in "
      "the response `platforms` object";
  const Case cases[] = {
      {"both keys", InstallerKind::nsis,
       Platforms{{"linux-x86_64", plain}, {"linux-x86_64-nsis", nsis}},
       ChosenPackage{"linux-x86_64-nsis", nsis}},
      {"installer key only", InstallerKind::nsis, Platforms{{"linux-x86_64-nsis", nsis}},
       ChosenPackage{"linux-x86_64-nsis", nsis}},
      {"plain key only", InstallerKind::nsis, Platforms{{"linux-x86_64", plain}},
       ChosenPackage{"linux-x86_64", plain}},
      {"no installer kind ignores installer keys", std::nullopt,
       Platforms{{"linux-x86_64-nsis", nsis}, {"linux-x86_64", plain}},
       ChosenPackage{"linux-x86_64", plain}},
      {"keys match exactly", InstallerKind::nsis,
       Platforms{{"Linux-x86_64", plain}, {"linux-x86_64-NSIS", nsis}, {"windows-x86_64", plain}},
       base::fail(kNoneOfBoth)},
      {"empty platforms", InstallerKind::nsis, Platforms{}, base::fail(kNoneOfBoth)},
      {"no installer kind", std::nullopt, Platforms{{"linux-aarch64", plain}},
       base::fail("None of the fallback platforms `[\"linux-x86_64\"]` were found in the "
                  "response `platforms` object")},
      {"single package takes the first key", InstallerKind::nsis, std::nullopt,
       ChosenPackage{"linux-x86_64-nsis", top}},
      {"single package without installer kind", std::nullopt, std::nullopt,
       ChosenPackage{"linux-x86_64", top}},
  };
  for (const Case& c : cases) {
    FeedDocument document;
    // Leaving platforms as nullopt stands for a feed without a platforms object. The top-level url
    // and signature set below are then the only package on offer.
    document.platforms = c.platforms;
    document.url = top.url;
    document.signature = top.signature;
    // ChosenPackage pairs the matched key with the package, so the expected values also check
    // which key won.
    EXPECT_EQ(choose_package(document, target_keys(updater_for(c.kind))), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace zolva::shell
