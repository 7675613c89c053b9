#include <algorithm>
#include <chrono>

#include "platform/Text.h"
#include "webservices/Codecs.h"

namespace orvane {
namespace {

namespace chrono = std::chrono;

class DateReader {
 public:
  explicit DateReader(std::string_view text) : _rest(trim(text)) {}

  chrono::sys_seconds read() {
    const chrono::sys_days day = readDay();
    if (skip('Z')) return day + readClock();
    if (!skip('T')) return day;
    const chrono::seconds time = readClock();
    if (skip('-')) return day + time + readClock();
    return skip('+') || atDigit() ? day + time - readClock() : day + time;
  }

 private:
  chrono::sys_days readDay() {
    const chrono::year year(readNumber(4));
    const chrono::months months = readOrdinal<chrono::months>();
    return chrono::sys_days((year / 1 + months) / 1) + readOrdinal<chrono::days>();
  }

  /// A month or a day, as the distance from the first. One that is left out is the first.
  template <typename Unit>
  Unit readOrdinal() {
    skip('-');
    return Unit(std::max(readNumber(2), 1) - 1);
  }

  /// Hours, and as far as they are there minutes and seconds. A zone has the same form.
  chrono::seconds readClock() {
    chrono::seconds time = chrono::hours(readNumber(2));
    if (skip(':') || atDigit()) time += chrono::minutes(readNumber(2));
    if (skip(':') || atDigit()) time += chrono::seconds(readNumber(2));
    if (skip('.') || skip(',')) {
      while (atDigit()) _rest.remove_prefix(1);
    }
    return time;
  }

  int readNumber(int digits) {
    int number = 0;
    for (; digits > 0; --digits) {
      number = number * 10 + (atDigit() ? _rest.front() - '0' : 0);
      if (!_rest.empty()) _rest.remove_prefix(1);
    }
    return number;
  }

  bool atDigit() const { return !_rest.empty() && isDigit(_rest.front()); }

  bool skip(char c) { return takeCharacter(_rest, c); }

  std::string_view _rest;
};

}  // namespace

std::string QV_wsZRDateToISO8601String(Date date, bool basic) {
  std::string text = date.isoText();
  if (basic) std::erase(text, '-');
  return text;
}

Date QV_wsCreateDateFromISO8601(std::string_view text) {
  return Date(static_cast<double>(DateReader(text).read().time_since_epoch().count()));
}

}  // namespace orvane
