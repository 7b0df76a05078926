/*
 * Checks that build_on_config_thread runs the builder on its own thread, named "config bundle c",
 * with an 8 MiB stack. A builder failure must come back with kind failed and the builder's text.
 */
#include "shell/config_thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

namespace zolva::shell {
namespace {

TEST(ConfigThread, RunsTheBuilderOnANamedThreadWithAnEightMebibyteStack) {
  std::size_t stack_size = 0;
  // Sixteen bytes hold the longest thread name Linux allows: fifteen characters and a NUL.
  char name[16] = {};
  const auto result = build_on_config_thread([&]() -> base::Result<config::ConfigBundle> {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
    pthread_getname_np(pthread_self(), name, sizeof name);
    return base::fail("stop here");
  });
  EXPECT_EQ(stack_size, 8u * 1024 * 1024);
  EXPECT_STREQ(name, "config bundle c");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind, ConfigThreadFailure::Kind::failed);
  EXPECT_EQ(result.error().text, "stop here");
}

}  // namespace
}  // namespace zolva::shell
