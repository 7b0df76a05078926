/*
 * Runs run_program with a bundle factory and a fake platform factory, and checks that a rejected
 * configuration or a failed set-up ends with code 101 and a report written to the given stream.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "fake_platform.hpp"
#include "shell/startup.hpp"

namespace zolva::testing {
namespace {

base::Result<std::unique_ptr<platform::Platform>> fake_platform() {
  // A fresh fake platform each time, converted to the base Platform pointer that start-up expects.
  return std::unique_ptr<platform::Platform>(std::make_unique<FakePlatform>());
}

TEST(StartupFailures, AnUpdateAddressThatIsNotHttpsStopsTheStart) {
  std::ostringstream errors;
  const shell::StartupServices services{
      [] {
        auto bundle = config::build_config_bundle({}, {}, {32, 32});
        if (bundle) {
          bundle->record.plugins["updater"]["endpoints"] = {"http://example.com/latest.json"};
        }
        return bundle;
      },
      &fake_platform,
      {"zolva"}};
  EXPECT_EQ(shell::run_program(services, errors), 101);
  const std::string report = errors.str();
  // The report starts with the program's fixed prefix and ends with the updater's own error text.
  EXPECT_TRUE(report.starts_with("Zolva nuk u hap: ")) << report;
  EXPECT_TRUE(report.ends_with(
      "The configured updater endpoint must use a secure protocol like `https`.\n"))
      << report;
}

TEST(StartupFailures, AFailedSetUpEndsWith101) {
  std::ostringstream errors;
  const shell::StartupServices services{
      [] {
        auto bundle = config::build_config_bundle({}, {}, {32, 32});
        // Removing the program icon makes shell set-up fail, which must also end with 101.
        if (bundle) bundle->program_icon.reset();
        return bundle;
      },
      &fake_platform,
      {"zolva"}};
  EXPECT_EQ(shell::run_program(services, errors), 101);
}

}  // namespace
}  // namespace zolva::testing
