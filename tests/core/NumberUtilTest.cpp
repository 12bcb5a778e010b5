#include "core/NumberUtil.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Random.h"

namespace {

TEST(NumberUtilTest, FormatAddDouGroupsFromTheRight) {
  EXPECT_EQ(NumberUtil::formatAddDou("-1234567"), "-1,234,567");
  EXPECT_EQ(NumberUtil::formatAddDou("123"), "123");
  EXPECT_EQ(NumberUtil::formatAddDou("1234"), "1,234");
  EXPECT_EQ(NumberUtil::formatAddDou("123456"), "123,456");
  EXPECT_EQ(NumberUtil::formatAddDou("-123"), "-123");
  EXPECT_EQ(NumberUtil::formatAddDou("1234.56"), "1,234,.56");  // any characters are grouped
  EXPECT_EQ(NumberUtil::formatAddDou("-"), "-");
  EXPECT_THROW(NumberUtil::formatAddDou(""), std::invalid_argument);
}

TEST(NumberUtilTest, FormatLongNumberShortensToTheLimit) {
  struct Case {
    std::string number;
    int limit;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"1234567890", 9, "1,234M"},
      {"123456789", 9, "123,456K"},
      {"123456", 9, "123,456"},
      {"1234567", 4, "1M"},
      {"123456", 4, "123K"},
      {"-123456", 9, "-123K"},
      {"1234567890", 2, "1,234M"},   // below 3: steps 1 to 3 only
      {"123456", 2, "123,456"},
      {"1234567", 2, "1,234K"},
      {"12345678901", 5, "12,345M"},  // over the limit in the "M" range: same "M" text
      {"1234", 3, "1K"},
      {"123", 3, "123"},
      {"5", 9, "5"},
      {"123456", 3, "0M"},  // nothing left before "M": shows none, does not fail
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberUtil::formatLongNumber(c.number, c.limit), c.expected) << c.number << " limit " << c.limit;
  }
  EXPECT_THROW(NumberUtil::formatLongNumber("", 9), std::invalid_argument);
}

TEST(NumberUtilTest, RandomIntStaysInRangeAndFollowsTheSharedSeed) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int n = NumberUtil::randomInt(3, 7);
    ASSERT_GE(n, 3);
    ASSERT_LT(n, 7);
    seen.insert(n);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
  EXPECT_EQ(NumberUtil::randomInt(5, 5), 5);
  EXPECT_EQ(NumberUtil::randomInt(5, 6), 5);

  platform::Random::InitState(1234);
  std::vector<int> first;
  for (int i = 0; i < 10; ++i) first.push_back(NumberUtil::randomInt(0, 1000));
  platform::Random::InitState(1234);
  std::vector<int> second;
  for (int i = 0; i < 10; ++i) second.push_back(NumberUtil::randomInt(0, 1000));
  EXPECT_EQ(first, second);
}

TEST(NumberUtilTest, RandomRangeEdges) {
  for (int i = 0; i < 200; ++i) {
    const int reversed = platform::Random::Range(10, 7);  // from above 7 up to 10
    ASSERT_GT(reversed, 7);
    ASSERT_LE(reversed, 10);
    const int wide = platform::Random::Range(INT32_MIN, INT32_MAX);
    ASSERT_LT(wide, INT32_MAX);
    const float f = platform::Random::value();
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
  }
}

}  // namespace
