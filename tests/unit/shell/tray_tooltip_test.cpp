/*
 * Checks tray_tooltip for zero, for the singular and plural forms, and for the largest 32-bit
 * count, which must be printed in full.
 */
#include "shell/badge.hpp"

#include <gtest/gtest.h>

namespace zolva::shell {
namespace {

TEST(TrayTooltip, SingularPluralAndFullCount) {
  const struct {
    std::uint32_t count;
    const char* text;
  } cases[] = {
      {0, "Zolva"},
      {1, "Zolva · 1 njoftim i ri"},
      {2, "Zolva · 2 njoftime të reja"},
      {27, "Zolva · 27 njoftime të reja"},
      {4294967295u, "Zolva · 4294967295 njoftime të reja"},
  };
  for (const auto& c : cases) EXPECT_EQ(tray_tooltip(c.count), c.text) << c.count;
}

}  // namespace
}  // namespace zolva::shell
