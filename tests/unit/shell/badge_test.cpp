/*
 * Checks read_badge_count, which takes the count from a badge command's JSON arguments or returns
 * an error text that begins with a fixed prefix. It also checks overlay_png, which turns a count
 * into the PNG bytes of an overlay or into nothing.
 */
#include "shell/badge.hpp"

#include <gtest/gtest.h>

#include "base/png.hpp"

namespace zolva::shell {
namespace {

// Only a JSON integer from 0 to 4294967295 under the exact key "count" is accepted. Extra keys are
// ignored, and a key in another case or a non-object counts as missing. Floats are refused even
// when whole, with 3e0 reported as 3.0.
TEST(Badge, AcceptsOnlyUnsigned32BitIntegers) {
  const std::string prefix = "invalid args `count` for command `badge`: ";
  const struct {
    const char* arguments;
    std::optional<std::uint32_t> count;
    std::string rejection;
  } cases[] = {
      {R"({"count": 3})", 3, ""},
      {R"({"count": 0, "other": true})", 0, ""},
      {R"({"count": 4294967295})", 4294967295u, ""},
      {R"({})", std::nullopt, prefix + "command badge missing required key count"},
      {R"({"Count": 3})", std::nullopt, prefix + "command badge missing required key count"},
      {R"({"count": 4294967296})", std::nullopt,
       prefix + "invalid value: integer `4294967296`, expected u32"},
      {R"({"count": -1})", std::nullopt, prefix + "invalid value: integer `-1`, expected u32"},
      {R"({"count": 2.5})", std::nullopt,
       prefix + "invalid type: floating point `2.5`, expected u32"},
      {R"({"count": 3.0})", std::nullopt,
       prefix + "invalid type: floating point `3.0`, expected u32"},
      {R"({"count": 3e0})", std::nullopt,
       prefix + "invalid type: floating point `3.0`, expected u32"},
      {R"({"count": "3"})", std::nullopt, prefix + "invalid type: string \"3\", expected u32"},
      {R"({"count": true})", std::nullopt, prefix + "invalid type: boolean `true`, expected u32"},
      {R"({"count": null})", std::nullopt, prefix + "invalid type: null, expected u32"},
      {R"([3])", std::nullopt, prefix + "command badge missing required key count"},
  };
  for (const auto& c : cases) {
    const auto count = read_badge_count(nlohmann::json::parse(c.arguments));
    if (c.count) {
      ASSERT_TRUE(count.has_value()) << c.arguments;
      EXPECT_EQ(*count, *c.count);
    } else {
      ASSERT_FALSE(count.has_value()) << c.arguments;
      EXPECT_EQ(count.error().text, c.rejection);
    }
  }
}

TEST(Badge, OverlayChoice) {
  // A count of zero gives no overlay at all.
  EXPECT_FALSE(overlay_png(0).has_value());
  for (std::uint32_t count : {1u, 5u, 9u, 10u, 27u, 4294967295u}) {
    const auto png = overlay_png(count);
    ASSERT_TRUE(png.has_value()) << count;
    const auto image = base::decode_png(*png);
    ASSERT_TRUE(image.has_value()) << count;
    EXPECT_EQ(image->width, 32u);
  }
  // 10 and 27 must give byte-identical images, while 9 and 10, and 1 and 2, must not; so single
  // digits differ, and the two counts above nine that are tried share one image.
  EXPECT_TRUE(std::ranges::equal(*overlay_png(10), *overlay_png(27)));
  EXPECT_FALSE(std::ranges::equal(*overlay_png(9), *overlay_png(10)));
  EXPECT_FALSE(std::ranges::equal(*overlay_png(1), *overlay_png(2)));
}

}  // namespace
}  // namespace zolva::shell
