#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

// Format strings as the client's culture (the invariant one) reads them:
// the standard numeric formats ("D", "X", "F", "N", "E", "G", "P", "C",
// "R", each with an optional precision), custom numeric formats ("0", "#",
// ".", ",", "%", "E+0", quoted literals, ";" sections), and the standard and
// custom date and time formats. Numbers are formatted from their exact
// value, the standard ones rounding an exact half away from zero; doubles
// with no precision in their shortest round-trip form (platform::NumberText,
// the one rule of number texts).
// A format the value cannot take throws std::invalid_argument.
class InvariantFormat {
 public:
  // A calendar date and time of day, as formatting sees it.
  struct CivilTime {
    enum class Kind { Unspecified, Utc, Local };
    int year = 1;
    int month = 1;   // 1 to 12
    int day = 1;     // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int ticks = 0;   // 100-nanosecond units within the second, 0 to 9999999
    Kind kind = Kind::Unspecified;
    int offsetMinutes = 0;  // from UTC, for Local
  };

  // value under format; an empty format gives value.ToString(). Dates are
  // formatted in UTC; kinds without formats (texts, flags, lists, ...) ignore
  // the format.
  static std::string FormatValue(const platform::Value& value, std::string_view format);

  static std::string FormatInteger(std::int64_t value, std::string_view format, int byteWidth = 8);
  static std::string FormatUnsigned(std::uint64_t value, std::string_view format);
  static std::string FormatDouble(double value, std::string_view format);
  static std::string FormatFloat(float value, std::string_view format);

  static std::string FormatDate(const CivilTime& time, std::string_view format);
  // The UTC civil time of milliseconds since the Unix epoch.
  static CivilTime UtcFromMillis(double millis);
  // 0 = Sunday.
  static int DayOfWeek(int year, int month, int day);
};
