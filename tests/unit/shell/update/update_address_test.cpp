/*
 * Checks that feed_address fills in the {{target}}, {{arch}}, {{current_version}} and
 * {{bundle_type}} placeholders from an Updater. The braces may be written plainly or
 * percent-encoded with upper-case hex. Every occurrence is replaced, whether in the path or the
 * query.
 */
#include "shell/update/update_address.hpp"

#include <gtest/gtest.h>

namespace zolva::shell {
namespace {

// The OS and arch are fixed, so only the version and installer kind vary between cases. The
// version string must parse, because its value is taken unchecked.
Updater updater_for(std::string_view version, std::optional<InstallerKind> kind) {
  Updater updater;
  updater.current_version = base::parse_version(version).value();
  updater.os_name = "linux";
  updater.arch = "x86_64";
  updater.installer_kind = kind;
  return updater;
}

TEST(FeedAddress, FillsInBothFormsOfEveryVariable) {
  struct Case {
    std::string address;
    std::string version;
    std::optional<InstallerKind> kind;
    std::string expected;
  };
  // An address with no placeholders passes through unchanged. Without an installer kind,
  // {{bundle_type}} becomes unknown.
  const Case cases[] = {
      {"https://zolvamo.com/downloads/desktop/latest.json", "1.0.1", InstallerKind::nsis,
       "https://zolvamo.com/downloads/desktop/latest.json"},
      {"https://u.test/{{target}}/{{arch}}/{{current_version}}/{{bundle_type}}", "1.0.1",
       InstallerKind::nsis, "https://u.test/linux/x86_64/1.0.1/nsis"},
      {"https://u.test/%7B%7Btarget%7D%7D/%7B%7Barch%7D%7D/%7B%7Bcurrent_version%7D%7D/"
       "%7B%7Bbundle_type%7D%7D",
       "1.0.1", InstallerKind::msi, "https://u.test/linux/x86_64/1.0.1/msi"},
      {"https://u.test/{{bundle_type}}", "1.0.1", std::nullopt, "https://u.test/unknown"},
      // Every occurrence, in query and path alike.
      {"https://u.test/{{arch}}?a={{arch}}&b=%7B%7Barch%7D%7D", "1.0.1", std::nullopt,
       "https://u.test/x86_64?a=x86_64&b=x86_64"},
      // "+" of build metadata is encoded; "-" and "." are not.
      {"https://u.test/v/{{current_version}}", "1.0.1-rc.1+build.7", std::nullopt,
       "https://u.test/v/1.0.1-rc.1%2Bbuild.7"},
      // Case matters: these are no variables.
      {"https://u.test/%7b%7btarget%7d%7d/{{Target}}", "1.0.1", std::nullopt,
       "https://u.test/%7b%7btarget%7d%7d/{{Target}}"},
  };
  for (const Case& c : cases) {
    // The address is streamed into each failure so the failing row is named.
    EXPECT_EQ(feed_address(c.address, updater_for(c.version, c.kind)), c.expected) << c.address;
  }
}

}  // namespace
}  // namespace zolva::shell
