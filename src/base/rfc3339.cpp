/*
 * Parses an RFC 3339 date-time into DateTime in one pass over the text. Reader holds the unread
 * rest, and each call consumes from the front only on success. read_date, the "T" separator,
 * read_time and read_offset must run in that order, each filling fields of one DateTime. A second
 * of 60 is checked against the offset only at the end, once all fields are known.
 */
#include "base/rfc3339.hpp"

#include <optional>
#include <string>

namespace zolva::base {

namespace {

constexpr std::size_t kNanosecondDigits = 9;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Month is already 1 to 12 here because number() checked it; 1900 is not a leap year, so
  // February 1900 has 28 days.
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

std::unexpected<Error> component_error(std::string_view component) {
  return fail("the '" + std::string(component) + "' component could not be parsed");
}

class Reader {
 public:
  explicit Reader(std::string_view text) : rest_(text) {}

  // Exactly `width` digits within [low, high], or the component's error.
  Result<int> number(std::string_view component, std::size_t width, int low, int high) {
    // Too few characters fails before any digit is read, so "2024-1" reports the month component.
    if (rest_.size() < width) return component_error(component);
    int value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      if (!is_digit(rest_[i])) return component_error(component);
      value = value * 10 + (rest_[i] - '0');
    }
    // The range is checked only after all `width` digits are read, and the text is consumed only
    // when the value fits.
    if (value < low || value > high) return component_error(component);
    rest_.remove_prefix(width);
    return value;
  }

  // The next character if it is one of `choices`.
  std::optional<char> take_one_of(std::string_view choices) {
    if (rest_.empty() || choices.find(rest_.front()) == std::string_view::npos) return {};
    const char c = rest_.front();
    rest_.remove_prefix(1);
    return c;
  }

  Result<void> literal(std::string_view choices) {
    if (!take_one_of(choices)) return fail("a character literal was not valid");
    return {};
  }

  // Digits after the decimal point: at least one; those past the ninth are dropped.
  Result<std::uint32_t> fraction() {
    std::uint32_t nanos = 0;
    std::size_t digits = 0;
    while (!rest_.empty() && is_digit(rest_.front())) {
      // Digits past the ninth are consumed but not added, so nanos stays below 10^9 and fits in 32
      // bits.
      if (digits++ < kNanosecondDigits)
        nanos = nanos * 10 + static_cast<std::uint32_t>(rest_.front() - '0');
      rest_.remove_prefix(1);
    }
    if (digits == 0) return component_error("subsecond");
    // Scales a short fraction up to nanoseconds: ".5" leaves nanos 5 after one digit, then eight
    // multiplications give 500000000.
    for (; digits < kNanosecondDigits; ++digits) nanos *= 10;
    return nanos;
  }

  bool at_end() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

Result<void> read_date(Reader& in, DateTime& t) {
  auto year = ZOLVA_TRY(in.number("year", 4, 0, 9999));
  ZOLVA_TRY(in.literal("-"));
  auto month = ZOLVA_TRY(in.number("month", 2, 1, 12));
  ZOLVA_TRY(in.literal("-"));
  // The day's upper bound depends on year and month, which is why those are read first: 2024-02-30
  // fails and 2024-02-29 passes.
  auto day = ZOLVA_TRY(in.number("day", 2, 1, days_in_month(year, month)));
  t.year = year;
  t.month = month;
  t.day = day;
  return {};
}

// The leap-second check needs the offset, so the second's range is settled later.
Result<void> read_time(Reader& in, DateTime& t) {
  auto hour = ZOLVA_TRY(in.number("hour", 2, 0, 23));
  ZOLVA_TRY(in.literal(":"));
  auto minute = ZOLVA_TRY(in.number("minute", 2, 0, 59));
  ZOLVA_TRY(in.literal(":"));
  auto second = ZOLVA_TRY(in.number("second", 2, 0, 60));
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  if (!in.take_one_of(".")) return {};
  auto nanos = ZOLVA_TRY(in.fraction());
  t.nanosecond = nanos;
  return {};
}

Result<void> read_offset(Reader& in, DateTime& t) {
  const std::optional<char> sign = in.take_one_of("Zz+-");
  if (!sign) return component_error("offset hour");
  if (*sign == 'Z' || *sign == 'z') return {};
  auto hours = ZOLVA_TRY(in.number("offset hour", 2, 0, 23));
  ZOLVA_TRY(in.literal(":"));
  auto minutes = ZOLVA_TRY(in.number("offset minute", 2, 0, 59));
  t.offset_minutes = (*sign == '-' ? -1 : 1) * (hours * 60 + minutes);
  return {};
}

bool is_leap_second_time(const DateTime& t) {
  constexpr int kMinutesPerDay = 24 * 60;
  // Converts local minutes to UTC minutes of the day, and the double modulo keeps the result in
  // 0..1439 when the subtraction goes negative. For 15:59 at -08:00 the value is 959 + 480 = 1439,
  // the last UTC minute.
  const int utc_minute =
      ((t.hour * 60 + t.minute - t.offset_minutes) % kMinutesPerDay + kMinutesPerDay) %
      kMinutesPerDay;
  return utc_minute == kMinutesPerDay - 1;
}

}  // namespace

Result<DateTime> parse_rfc3339(std::string_view text) {
  Reader in(text);
  DateTime t;
  ZOLVA_TRY(read_date(in, t));
  ZOLVA_TRY(in.literal("Tt"));
  ZOLVA_TRY(read_time(in, t));
  ZOLVA_TRY(read_offset(in, t));
  if (!in.at_end()) return fail("unexpected trailing characters; the end of input was expected");
  if (t.second == 60 && !is_leap_second_time(t)) return component_error("second");
  return t;
}

}  // namespace zolva::base
