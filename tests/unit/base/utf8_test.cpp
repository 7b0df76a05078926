#include "base/utf8.hpp"

#include <gtest/gtest.h>

namespace zolva::base {
namespace {

struct Case {
  std::string_view input;
  std::string_view lossy;
};

TEST(Utf8, ReplacesEachMaximalInvalidSubpart) {
  const Case cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"pranë-orës", "pranë-orës"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // outside the BMP
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},                         // never valid byte
      {"\xE2\x82", "\xEF\xBF\xBD"},  // truncated: one replacement
      {"\xE2\x82"
       "A",
       "\xEF\xBF\xBD"
       "A"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // surrogate: three
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // overlong
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // > U+10FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_lossy(c.input), c.lossy) << c.input;
    EXPECT_EQ(is_valid_utf8(c.input), c.input == c.lossy) << c.input;
  }
}

}  // namespace
}  // namespace zolva::base
