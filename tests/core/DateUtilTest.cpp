#include "core/DateUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Runs a test body under a fixed time zone, restoring the machine's after.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneGuard() {
    if (previous_) setenv("TZ", previous_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> previous_;
};

TEST(DateUtilTest, LocalEpochUsesTheZoneOffsetOf1970) {
  ZoneGuard zone("CST-8");  // UTC+8, no daylight saving
  EXPECT_EQ(DateUtil::getMyDate("yyyy-MM-dd HH:mm:ss", std::int64_t{0}), "1970-01-01 08:00:00");
  EXPECT_EQ(DateUtil::getMyDate("yyyy-MM-dd HH:mm:ss", std::int64_t{1614834367}), "2021-03-04 13:06:07");
  EXPECT_EQ(DateUtil::getMyDate("yyyy-MM-dd HH:mm:ss", DateUtil::getTime("86400")), "1970-01-02 08:00:00");
  EXPECT_EQ(DateUtil::getMyDate("zzz", std::int64_t{0}), "+08:00");
}

TEST(DateUtilTest, DaylightSavingLaterDoesNotMoveDates) {
  // New York was on standard time on 1970-01-01; in July it is on summer
  // time, but dates keep the 1970 offset.
  ZoneGuard zone("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(DateUtil::getMyDate("yyyy-MM-dd HH:mm", std::int64_t{1626000000}), "2021-07-11 05:40");
}

TEST(DateUtilTest, RoundTripsBetweenSecondsAndDateTimes) {
  ZoneGuard zone("UTC0");
  const auto time = DateUtil::ConvertIntDateTime(1614834367.25);
  EXPECT_DOUBLE_EQ(DateUtil::ConvertDateTimeInt(time), 1614834367.25);
  EXPECT_EQ(DateUtil::getTimeStamp(time), "1614834367");
  EXPECT_EQ(DateUtil::getTimeStamp(DateUtil::ConvertIntDateTime(0.5)), "0");  // within the first second
  EXPECT_EQ(DateUtil::getTimeStamp(DateUtil::ConvertIntDateTime(-90.5)), "-90");
  EXPECT_EQ(DateUtil::getTime(" -60 "), DateUtil::LocalEpoch() - std::chrono::minutes{1});
  EXPECT_THROW(DateUtil::getTime("12a"), std::invalid_argument);
  EXPECT_THROW(DateUtil::getTime(""), std::invalid_argument);
  EXPECT_THROW(DateUtil::getTime("99999999999999999999"), std::out_of_range);
}

TEST(DateUtilTest, GetTime1RebuildsTheDefaultPatternAsYearFirst) {
  ZoneGuard zone("UTC0");
  // The default pattern is month/day/year hours:minutes:seconds; the rest of
  // the third part keeps its leading space.
  EXPECT_EQ(DateUtil::getMyDate("G", std::int64_t{1614834367}), "03/04/2021 05:06:07");
  EXPECT_EQ(DateUtil::getTime1(1614834367), "2021-03-04  05:06:07");
}

}  // namespace
