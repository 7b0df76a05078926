// RFC 3339 date-times as the update feed writes them. Input: the text.
#include "base/rfc3339.hpp"
#include "fuzz_input.hpp"

namespace {

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool is_leap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Month is 1 to 12 here because the month check just before aborts on anything else.
  return month == 2 && is_leap(year) ? 29 : kDays[month - 1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using zolva::fuzz::check;
  const auto time = zolva::base::parse_rfc3339(zolva::fuzz::as_text(data, size));
  if (!time) return 0;
  check(time->year >= 0 && time->year <= 9999, "the year has four digits");
  check(time->month >= 1 && time->month <= 12, "the month is 1 to 12");
  check(time->day >= 1 && time->day <= days_in(time->year, time->month),
        "the day lies within its month");
  check(time->hour >= 0 && time->hour <= 23 && time->minute >= 0 && time->minute <= 59,
        "the hour and minute are in range");
  check(time->second >= 0 && time->second <= 60, "the second is 0 to 60");
  // The local time minus the offset, wrapped into 0 to 1439. For 00:30 at +01:00, (30 - 60) % 1440
  // is -30, and adding 1440 gives 1410, which is 23:30 UTC.
  const int utc_minute =
      ((time->hour * 60 + time->minute - time->offset_minutes) % 1440 + 1440) % 1440;
  // Second 60 is accepted only when the minute is 23:59 in UTC.
  check(time->second < 60 || utc_minute == 1439, "a leap second ends a day in UTC");
  check(time->nanosecond < 1'000'000'000, "the fraction is below one second");
  check(time->offset_minutes > -24 * 60 && time->offset_minutes < 24 * 60,
        "the offset is less than a day");
  return 0;
}
