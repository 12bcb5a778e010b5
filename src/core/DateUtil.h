#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>
#include <string>
#include <string_view>

// Conversions between Unix seconds and device-local date-times. The epoch is
// 1970-01-01 00:00 UTC seen as device-local time (the zone offset that
// applied then), and a date-time is that local epoch plus elapsed time, so
// daylight saving after 1970 never moves it. Formatting uses the invariant
// culture.
class DateUtil {
 public:
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;  // 100 ns
  using LocalDateTime = std::chrono::local_time<Ticks>;

  static LocalDateTime LocalEpoch();

  // Local epoch + the decimal seconds in strtime; throws std::invalid_argument
  // for a text that is not a whole number, std::out_of_range when too large.
  static LocalDateTime getTime(std::string_view strtime);
  // Local epoch + timeLong seconds, formatted.
  static std::string getMyDate(std::string_view format, std::int64_t timeLong);
  static std::string getMyDate(std::string_view format, LocalDateTime time);
  // Whole seconds since the local epoch, as decimal text.
  static std::string getTimeStamp(LocalDateTime dt);
  static LocalDateTime ConvertIntDateTime(double d);
  static double ConvertDateTimeInt(LocalDateTime time);
  // Local epoch + time seconds in the default pattern, rebuilt from
  // month/day/year to year-month-day.
  static std::string getTime1(std::int64_t time);
};
