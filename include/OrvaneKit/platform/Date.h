#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Export.h>

namespace orvane {

/// A moment in time. Its texts are in GMT and never depend on the process's locale or time zone.
class ORVANE_EXPORT Date {
 public:
  /// A moment as the Gregorian calendar and a clock in GMT show it.
  struct Components {
    int year = 1970;
    int month = 1;  ///< 1 to 12
    int day = 1;    ///< 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
  };

  constexpr Date() = default;
  constexpr explicit Date(double secondsSince1970) : _seconds(secondsSince1970) {}

  static Date now();

  /// None when a component lies outside its range.
  static std::optional<Date> fromComponents(const Components& components);

  /// Reads "Sun, 06 Nov 1994 08:49:37 GMT" (RFC 9110, 5.6.7); none for any other text.
  static std::optional<Date> fromHTTPText(std::string_view text);

  /// Reads "1994-11-06T08:49:37Z" (RFC 3339); none for any other text.
  static std::optional<Date> fromISOText(std::string_view text);

  constexpr double secondsSince1970() const { return _seconds; }

  /// These three drop a fraction of a second.
  Components components() const;
  std::string httpText() const;
  std::string isoText() const;

  friend constexpr auto operator<=>(const Date&, const Date&) = default;

 private:
  double _seconds = 0;
};

}  // namespace orvane
