/*
 * Checks `parse_rfc3339`, which turns a date-time into a `DateTime`. The last two fields of each
 * expected value are nanoseconds and the offset in minutes, east of UTC positive. On failure, the
 * error names either the component that could not be parsed, a literal that was not valid, or
 * trailing text after the end.
 */
#include "base/rfc3339.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zolva::base {
namespace {

TEST(Rfc3339, ParsesDateTimesWithOffsetsAndFractions) {
  struct Case {
    std::string input;
    DateTime expected;
  };
  // "-05:30" gives -(5*60 + 30) = -330 and "+23:59" gives 1439. Digits past the ninth are cut off,
  // not rounded, so ".1234567899999" keeps 123456789. Second 60 is taken only when the hour and
  // minute, moved to UTC, are 23:59. 15:59 at -08:00 is 23:59 UTC, and 00:29 at +00:30 is 23:59
  // UTC on the day before.
  const Case cases[] = {
      {"2025-03-01T12:00:00Z", {2025, 3, 1, 12, 0, 0, 0, 0}},
      {"2025-03-01t12:00:00z", {2025, 3, 1, 12, 0, 0, 0, 0}},
      {"2025-03-01T12:00:00.5+02:00", {2025, 3, 1, 12, 0, 0, 500'000'000, 120}},
      {"2025-03-01T12:00:00.123456789-05:30", {2025, 3, 1, 12, 0, 0, 123'456'789, -330}},
      {"2025-03-01T12:00:00.000000001Z", {2025, 3, 1, 12, 0, 0, 1, 0}},
      {"2025-03-01T12:00:00.1234567899999Z", {2025, 3, 1, 12, 0, 0, 123'456'789, 0}},
      {"2025-03-01T12:00:00-00:00", {2025, 3, 1, 12, 0, 0, 0, 0}},
      {"0000-01-01T00:00:00Z", {0, 1, 1, 0, 0, 0, 0, 0}},
      {"9999-12-31T23:59:59+23:59", {9999, 12, 31, 23, 59, 59, 0, 1439}},
      // Leap days.
      {"2024-02-29T00:00:00Z", {2024, 2, 29, 0, 0, 0, 0, 0}},
      {"2000-02-29T00:00:00Z", {2000, 2, 29, 0, 0, 0, 0, 0}},
      // Leap seconds: 23:59:60 in UTC, whatever the local offset.
      {"2016-12-31T23:59:60Z", {2016, 12, 31, 23, 59, 60, 0, 0}},
      {"2016-12-31T23:59:60.5Z", {2016, 12, 31, 23, 59, 60, 500'000'000, 0}},
      {"2016-12-31T15:59:60-08:00", {2016, 12, 31, 15, 59, 60, 0, -480}},
      {"2017-01-01T00:29:60+00:30", {2017, 1, 1, 0, 29, 60, 0, 30}},
  };
  for (const Case& c : cases) {
    const auto t = parse_rfc3339(c.input);
    ASSERT_TRUE(t.has_value()) << c.input << ": " << t.error().text;
    EXPECT_EQ(*t, c.expected) << c.input;
  }
}

TEST(Rfc3339, RefusesWithExactText) {
  struct Case {
    std::string input;
    std::string error;
  };
  // These are the three fixed texts. `component` builds the fourth kind around the name of the
  // field that failed.
  const std::string literal = "a character literal was not valid";
  const std::string trailing = "unexpected trailing characters; the end of input was expected";
  const auto component = [](std::string_view name) {
    return "the '" + std::string(name) + "' component could not be parsed";
  };
  // Each field takes an exact number of ASCII digits. "12025" therefore fails on the literal "-"
  // where the fifth digit stands, and full-width digits fail the year. "23:59:60+01:00" is
  // 22:59:60 UTC, so the second is refused. Without a ":" in the offset, "+0200" fails as a
  // literal. A "." must be followed by at least one digit, and a "," is read where the offset's
  // sign should be.
  const Case cases[] = {
      {"", component("year")},
      {"202", component("year")},
      {"20a5-03-01T12:00:00Z", component("year")},
      {"２０２５-03-01T12:00:00Z", component("year")},
      {"12025-03-01T12:00:00Z", literal},
      {"2025/03/01T12:00:00Z", literal},
      {"2025-3-01T12:00:00Z", component("month")},
      {"2025-00-01T12:00:00Z", component("month")},
      {"2025-13-01T12:00:00Z", component("month")},
      {"2025-03-00T12:00:00Z", component("day")},
      {"2025-03-32T12:00:00Z", component("day")},
      {"2025-04-31T12:00:00Z", component("day")},
      {"2025-02-29T12:00:00Z", component("day")},
      {"1900-02-29T12:00:00Z", component("day")},  // divisible by 100, not by 400
      {"2025-03-1T12:00:00Z", component("day")},
      {"2025-03-01", literal},
      {"2025-03-01 12:00:00Z", literal},
      {"2025-03-01X12:00:00Z", literal},
      {"2025-03-01T24:00:00Z", component("hour")},
      {"2025-03-01T1:00:00Z", component("hour")},
      {"2025-03-01T12-00:00Z", literal},
      {"2025-03-01T12:60:00Z", component("minute")},
      {"2025-03-01T12:00", literal},
      {"2025-03-01T12:00:61Z", component("second")},
      {"2025-03-01T12:00:6Z", component("second")},
      {"2025-03-01T12:00:60Z", component("second")},       // not the end of a UTC day
      {"2016-12-31T23:59:60+01:00", component("second")},  // 22:59:60 in UTC
      {"2025-03-01T12:00:00.Z", component("subsecond")},
      {"2025-03-01T12:00:00,5Z", component("offset hour")},
      {"2025-03-01T12:00:00", component("offset hour")},
      {"2025-03-01T12:00:00X", component("offset hour")},
      {"2025-03-01T12:00:00+24:00", component("offset hour")},
      {"2025-03-01T12:00:00+2:00", component("offset hour")},
      {"2025-03-01T12:00:00+0200", literal},
      {"2025-03-01T12:00:00+02:60", component("offset minute")},
      {"2025-03-01T12:00:00+02:0", component("offset minute")},
      {"2025-03-01T12:00:00Z ", trailing},
      {"2025-03-01T12:00:00Zjunk", trailing},
      {"2025-03-01T12:00:00+02:00:00", trailing},
  };
  // Each row must fail, and its error text must match exactly.
  for (const Case& c : cases) {
    const auto t = parse_rfc3339(c.input);
    ASSERT_FALSE(t.has_value()) << c.input;
    EXPECT_EQ(t.error().text, c.error) << c.input;
  }
}

}  // namespace
}  // namespace zolva::base
