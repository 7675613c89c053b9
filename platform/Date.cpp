/*
 * Converts between seconds since 1970 in UTC and calendar fields, and reads and writes the HTTP
 * and ISO 8601 text forms. Both parsers check the shape of the text first, then cut numbers from
 * fixed positions and leave the ranges to fromComponents. Both writers go through components(),
 * which bounds the moment to the years 0 to 9999.
 */
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include <OrvaneKit/platform/Date.h>

#include "platform/Text.h"

namespace orvane {
namespace {

namespace chrono = std::chrono;

constexpr std::array<std::string_view, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

/// Both text forms have years of four digits; a moment beyond them shows as the nearest within.
constexpr int kLastYear = 9999;
constexpr double kFirstSecond = -62'167'219'200;
constexpr double kLastSecond = 253'402'300'799;

// Rounds down, so -0.5 becomes -1, the last second of 1969. NaN becomes 0. The clamp must come
// before the cast, which is undefined for a double that the integer cannot hold.
chrono::sys_seconds wholeSeconds(double seconds) {
  const double bounded = std::isnan(seconds) ? 0 : std::clamp(std::floor(seconds), kFirstSecond, kLastSecond);
  return chrono::sys_seconds(chrono::seconds(static_cast<std::int64_t>(bounded)));
}

bool isWithin(int number, int first, int last) { return number >= first && number <= last; }

/// In `pattern`, "0" stands for any digit and "?" for any character.
bool matches(std::string_view text, std::string_view pattern) {
  return std::equal(text.begin(), text.end(), pattern.begin(), pattern.end(),
                    [](char c, char wanted) { return wanted == '0' ? isDigit(c) : wanted == '?' || c == wanted; });
}

// The characters must be known to be digits, which matches() has established, because the result
// is dereferenced without a check.
int numberAt(std::string_view text, std::size_t position, std::size_t digits = 2) {
  return static_cast<int>(*wholeInteger(text.substr(position, digits)));
}

/// `clock` starts with "08:49:37".
std::optional<Date> dateAt(int year, int month, int day, std::string_view clock) {
  return Date::fromComponents({year, month, day, numberAt(clock, 0), numberAt(clock, 3), numberAt(clock, 6)});
}

std::string padded(int number, std::size_t digits = 2) { return zeroPadded(std::to_string(number), digits); }

std::string clockText(const Date::Components& moment) {
  return concat(padded(moment.hour), ':', padded(moment.minute), ':', padded(moment.second));
}

}  // namespace

Date Date::now() { return Date(chrono::duration<double>(chrono::system_clock::now().time_since_epoch()).count()); }

std::optional<Date> Date::fromComponents(const Components& components) {
  // A second of 60 is accepted and rolls over in the sum below: 12:30:60 becomes 12:31:00.
  constexpr int kLeapSecond = 60;
  const auto [year, month, day, hour, minute, second] = components;
  if (!isWithin(year, 0, kLastYear) || !isWithin(month, 1, 12) || !isWithin(day, 1, 31) || !isWithin(hour, 0, 23) ||
      !isWithin(minute, 0, 59) || !isWithin(second, 0, kLeapSecond)) {
    return std::nullopt;
  }
  const chrono::year_month_day date = chrono::year(year) / month / day;
  // The ranges above let day 31 through for every month; this turns down days that the calendar
  // lacks, such as 30 February.
  if (!date.ok()) return std::nullopt;
  const auto moment = chrono::sys_days(date) + chrono::hours(hour) + chrono::minutes(minute) + chrono::seconds(second);
  return Date(static_cast<double>(moment.time_since_epoch().count()));
}

std::optional<Date> Date::fromHTTPText(std::string_view text) {
  if (!matches(text, "???, 00 ??? 0000 00:00:00 GMT")) return std::nullopt;
  if (std::find(kWeekdays.begin(), kWeekdays.end(), text.substr(0, 3)) == kWeekdays.end()) return std::nullopt;
  // "Jan" at index 0 gives 1. An unknown name gives 12 + 1 = 13, which fromComponents rejects.
  const auto month = std::find(kMonths.begin(), kMonths.end(), text.substr(8, 3)) - kMonths.begin() + 1;
  return dateAt(numberAt(text, 12, 4), static_cast<int>(month), numberAt(text, 5), text.substr(17));
}

std::optional<Date> Date::fromISOText(std::string_view text) {
  if (!matches(text, "0000-00-00T00:00:00Z")) return std::nullopt;
  return dateAt(numberAt(text, 0, 4), numberAt(text, 5), numberAt(text, 8), text.substr(11));
}

Date::Components Date::components() const {
  const chrono::sys_seconds moment = wholeSeconds(_seconds);
  // Rounding towards zero would pick the next midnight for moments before 1970 and make the
  // seconds negative. For -1, midnight is at -86400 and the second of the day is 86399, hence
  // 23:59:59.
  const chrono::sys_days midnight = chrono::floor<chrono::days>(moment);
  const chrono::year_month_day date(midnight);
  const auto second = static_cast<int>((moment - midnight).count());
  return {.year = static_cast<int>(date.year()),
          .month = static_cast<int>(static_cast<unsigned>(date.month())),
          .day = static_cast<int>(static_cast<unsigned>(date.day())),
          .hour = second / 3600,
          .minute = second / 60 % 60,
          .second = second % 60};
}

std::string Date::httpText() const {
  const Components moment = components();
  // Uses the same bounded second as components(), so that weekday and date agree. c_encoding()
  // counts from Sunday as 0, the order of kWeekdays.
  const chrono::weekday weekday(chrono::floor<chrono::days>(wholeSeconds(_seconds)));
  return concat(kWeekdays[weekday.c_encoding()], ", ", padded(moment.day), ' ', kMonths[moment.month - 1], ' ',
                padded(moment.year, 4), ' ', clockText(moment), " GMT");
}

std::string Date::isoText() const {
  const Components moment = components();
  return concat(padded(moment.year, 4), '-', padded(moment.month), '-', padded(moment.day), 'T', clockText(moment),
                'Z');
}

}  // namespace orvane
