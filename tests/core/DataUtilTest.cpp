/*
 * Checks that DataUtil::Hash turns a flat list of alternating keys and values into a dictionary in
 * the same order, warns about a key left without a value, and throws on a null or repeated key.
 */
#include "core/DataUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "support/LogCapture.h"

using platform::Value;

namespace {

TEST(DataUtilTest, HashPairsArgumentsInOrder) {
  const std::vector<Value> args = {"x", 1, "y", "two", "z", Value()};
  support::LogCapture log;
  const platform::ValueDict table = DataUtil::Hash(args);
  ASSERT_EQ(table.Size(), 3u);
  EXPECT_EQ(table.Entries()[0].first, "x");
  EXPECT_EQ(table.Get("x"), Value(1));
  EXPECT_EQ(table.Get("y"), Value("two"));
  // Has is used because the stored value is null: the key must exist even so.
  EXPECT_TRUE(table.Has("z"));
  EXPECT_TRUE(log.texts().empty());
}

TEST(DataUtilTest, OddArgumentCountWarnsAndDropsTheLast) {
  support::LogCapture log;
  // Three arguments make one full pair, so "ease" is dropped and the size is 1.
  const std::vector<Value> args = {"time", 0.5, "ease"};
  const platform::ValueDict table = DataUtil::Hash(args);
  EXPECT_EQ(table.Size(), 1u);
  EXPECT_EQ(table.Get("time"), Value(0.5));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, platform::LogLevel::Warning);
  EXPECT_EQ(log.lines()[0].text, "Tween Error: Hash requires an even number of arguments!");
}

TEST(DataUtilTest, RepeatedOrMissingKeyIsAnError) {
  const std::vector<Value> repeated = {"a", 1, "a", 2};
  EXPECT_THROW(DataUtil::Hash(repeated), std::invalid_argument);
  const std::vector<Value> missing = {Value(), 1};
  EXPECT_THROW(DataUtil::Hash(missing), std::invalid_argument);
  EXPECT_EQ(DataUtil::Hash({}).Size(), 0u);
}

}  // namespace
