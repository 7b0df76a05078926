/*
 * Drives run_program with injected StartupServices and checks its exit code and the exact error
 * text written to the given stream. The services are a bundle builder, a platform factory and a
 * list holding the program name. The order matters: the bundle is built before the platform.
 */
#include "shell/startup.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace zolva::shell {
namespace {

// A platform factory that always fails with the display error text.
base::Result<std::unique_ptr<platform::Platform>> no_display() {
  return base::fail("cannot open display: :99");
}

TEST(Startup, FailingBundleBuilderReportsTheThreadThenTheConfigurationLine) {
  std::ostringstream errors;
  // The factory sets this flag, so the test can prove that run_program never asks for the platform
  // once the bundle builder has failed.
  bool platform_made = false;
  const StartupServices services{
      [] { return base::Result<config::ConfigBundle>(base::fail("out of memory")); },
      [&] {
        platform_made = true;
        return no_display();
      },
      {"zolva"}};
  EXPECT_EQ(run_program(services, errors), 101);
  EXPECT_EQ(errors.str(),
            "thread 'config bundle creation' failed: out of memory\n"
            "the generated configuration failed during its creation\n");
  EXPECT_FALSE(platform_made);
}

TEST(Startup, FrameworkThatCannotBeBuiltReportsOneLine) {
  std::ostringstream errors;
  const StartupServices services{[] {
                                   // The bundle is really built here, so the factory's failure is
                                   // the only one, and it is reported as one prefixed line.
                                   return config::build_config_bundle({}, {}, {32, 32});
                                 },
                                 &no_display,
                                 {"zolva"}};
  EXPECT_EQ(run_program(services, errors), 101);
  EXPECT_EQ(errors.str(), "Zolva nuk u hap: cannot open display: :99\n");
}

}  // namespace
}  // namespace zolva::shell
