#pragma once
// RFC 3339 date-times (section 5.6 "date-time"), as the update feed's `pub_date` is written.
#include <cstdint>
#include <string_view>

#include "base/result.hpp"

namespace zolva::base {

struct DateTime {
  int year = 0;  // 0000 to 9999
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;                // 60 only for a leap second, see parse_rfc3339
  std::uint32_t nanosecond = 0;  // digits of the fraction past the ninth are dropped
  int offset_minutes = 0;        // local time minus UTC; "Z" and "-00:00" give 0

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Accepts exactly YYYY-MM-DD, "T" or "t", hh:mm:ss, an optional "." with one or more
// digits, then "Z", "z" or a sign with hh:mm; nothing may follow. A space instead of the
// "T" is refused: the feed is written by a program, and a strict reader keeps one form.
// Ranges: month 1-12, day within its month (Gregorian leap years), hour 0-23, minute and
// offset minute 0-59, offset hour 0-23, second 0-59, or 60 when the time is 23:59:60 in
// UTC (a leap second is inserted at the end of a UTC day, so 15:59:60-08:00 is one too).
// Errors: "the '{component}' component could not be parsed" (year, month, day, hour,
// minute, second, subsecond, offset hour, offset minute), "a character literal was not
// valid" for a wrong or missing separator, and "unexpected trailing characters; the end
// of input was expected".
Result<DateTime> parse_rfc3339(std::string_view text);

}  // namespace zolva::base
