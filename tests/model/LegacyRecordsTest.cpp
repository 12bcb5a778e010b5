#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ModelTestSupport.h"
#include "model/DererOzodRecords.h"
#include "model/FriendInfo.h"
#include "model/GameInfo.h"
#include "model/SnsUserInfo.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/OverloadRule.h"

namespace {

using platform::Value;

// The older records have no C++ accessors: they are read and written by
// property name, as the scripts and bindings reach them.
class LegacyRecordsTest : public modeltest::ModelFixture {
 protected:
  static Value Get(const Value& record, std::string_view property) {
    return Property(record, property)->get(record);
  }
  static void Set(const Value& record, std::string_view property, const Value& value) {
    Property(record, property)->set(record, value);
  }

 private:
  static const platform::PropertyInfo* Property(const Value& record, std::string_view property) {
    const platform::ClassRegistry& registry = platform::ClassRegistry::Global();
    const platform::ClassInfo* info = registry.Find(record.AsObject()->ClassName());
    const platform::PropertyInfo* found = info ? registry.FindProperty(*info, property, false) : nullptr;
    EXPECT_NE(found, nullptr) << property;
    return found;
  }
};

TEST_F(LegacyRecordsTest, TableStateRecordsStartSetUp) {
  const Value record(DererOzod::GameInfo::New());
  EXPECT_EQ(Get(record, "seatNum").AsInt(), 14);
  EXPECT_EQ(Get(record, "chipIndex").AsInt(), -1);
  EXPECT_EQ(Get(record, "bankerCondition").AsInt(), 10000);
  EXPECT_EQ(Get(record, "chipIndexArr"), Value(platform::ValueList(5, Value(0))));
  EXPECT_TRUE(Get(record, "roomChipArr").IsNull());
  EXPECT_EQ(Get(record, "userWinChip").AsInt(), 0);
  EXPECT_EQ(Get(record, "allPlayerTotalBet").AsInt(), 0);

  EXPECT_EQ(DererOzod::GameInfo::instance(), record.AsObject<DererOzod::GameInfo>());
  EXPECT_EQ(DererOzod::GameInfo::instance(), DererOzod::GameInfo::instance());
  const auto other = DererOzod::GameInfo::New();
  EXPECT_EQ(DererOzod::GameInfo::instance(), other);
  EXPECT_NE(Vorno::Game::GameInfo::instance(), nullptr) << "each copy keeps its own";
}

TEST_F(LegacyRecordsTest, FriendRecordsUnescapeTheirNames) {
  const Value record(std::make_shared<Vorno::Game::FriendInfo>());
  EXPECT_EQ(Get(record, "chip").AsInt(), 0);
  EXPECT_EQ(Get(record, "sex").AsText(), "m");
  EXPECT_EQ(Get(record, "level").AsText(), "1") << "a number default reads as its text";
  Set(record, "name", Value("Ann+Lee%21"));
  EXPECT_EQ(Get(record, "name").AsText(), "Ann Lee!");
  Set(record, "username", Value("Ann+Lee"));
  EXPECT_EQ(Get(record, "username").AsText(), "Ann+Lee");
  const Value older(std::make_shared<DererOzod::FriendInfo>());
  EXPECT_EQ(Get(older, "chip").AsInt(), 0);
  EXPECT_EQ(Get(older, "level").AsInt(), 1);
}

TEST_F(LegacyRecordsTest, TheSortTableIdSwapsItsSecondAndThirdCharacters) {
  const auto room = std::make_shared<DererOzod::RoomInfo>();
  const Value record(room);
  EXPECT_EQ(Get(record, "smallBlind").AsInt(), 0);
  EXPECT_EQ(Get(record, "sorttableid").AsText(), "0");
  Set(record, "sorttableid", Value("1234"));
  EXPECT_EQ(Get(record, "sorttableid").AsText(), "1324");
  EXPECT_THROW(Set(record, "sorttableid", Value("12")), std::exception);
  EXPECT_EQ(Get(record, "sorttableid").AsText(), "1324");
}

TEST_F(LegacyRecordsTest, TheSocialFriendsRecordStartsWithOneEmptyList) {
  const auto record = SnsUserInfo::New();
  EXPECT_EQ(SnsUserInfo::instance(), record);
  const Value value(record);
  EXPECT_TRUE(Get(value, "gameFriends").IsList());
  EXPECT_TRUE(Get(value, "gameFriends").AsList()->empty());
  for (const char* name : {"inGameFriends", "olineGameFriends", "noGameFriends", "allNoGameFriends", "golds", "level"}) {
    EXPECT_TRUE(Get(value, name).IsNull()) << name;
  }
}

}  // namespace
