#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ModelTestSupport.h"
#include "model/RoomInfo.h"

namespace {

using platform::Value;
using Vorno::Game::RoomInfo;

class RoomInfoTest : public modeltest::ModelFixture {
 protected:
  std::shared_ptr<RoomInfo> room = std::make_shared<RoomInfo>();
};

TEST_F(RoomInfoTest, ANewRecordReadsItsDefaults) {
  EXPECT_EQ(room->maxBanker(), 10);
  EXPECT_EQ(room->type(), 1);
  EXPECT_EQ(room->prop_times(), 1);
  EXPECT_EQ(room->tableName(), "");
  EXPECT_EQ(room->id(), "") << "an unset id reads as the empty text";
  EXPECT_TRUE(room->coinsList().IsNull());
  EXPECT_EQ(room->LessBet, 0);
  EXPECT_FALSE(room->onlineNumByChatUpdate);
}

TEST_F(RoomInfoTest, OnlineCountsNeverGoBelowZero) {
  room->set_onlineNum(-3);
  EXPECT_EQ(room->onlineNum(), 0);
  room->set_onlineNumStat(7);
  EXPECT_EQ(room->onlineNumStat(), 7);
  room->set_onlineNumStat(-1);
  EXPECT_EQ(room->onlineNumStat(), 0);
}

TEST_F(RoomInfoTest, TheChipListIsRebuiltFromItsTextEachTime) {
  modeltest::Changes changes(room);
  room->set_coinsListStr("100|500|5000000000");
  room->handleCoinsList();
  room->handleCoinsList();
  const auto list = room->coinsList().AsList();
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[2].AsInt(), 5000000000) << "chip values are 64-bit";
  EXPECT_EQ((*list)[2].type(), Value::Type::Int64);
  EXPECT_EQ(changes.names(), (std::vector<std::string>{"coinsListStr", "coinsList", "coinsList"}))
      << "one event for the new list, none for what goes in it";
}

TEST_F(RoomInfoTest, ABadChipTextKeepsWhatCameBeforeIt) {
  room->set_coinsListStr("100|500|");
  EXPECT_THROW(room->handleCoinsList(), std::exception);
  EXPECT_EQ(room->coinsList().AsList()->size(), 2u);
  room->SET("coinsListStr", Value());
  EXPECT_THROW(room->handleCoinsList(), std::exception);
  EXPECT_TRUE(room->coinsList().AsList()->empty()) << "a missing text fails after the list is made";
}

TEST_F(RoomInfoTest, TheTextFormNamesEveryPropertyInOrder) {
  room->set_id("231501");
  room->set_roomid("bj_1");
  room->set_coinsListStr("1|2");
  room->set_roomidx(2);
  room->set_gameid(10);
  EXPECT_EQ(room->ToString(),
            "[RoomInfo: id=231501, roomtype=0, rid=0, minbosscoin=0, baseChip=, roomid=bj_1, tableid=0, tableName=, "
            "betLeast=0, onlineNumStat=0, onlineNum=0, onlineMaxNum=0, minBringChip=0, coinsListStr=1|2, coinsList=, "
            "maxBringChip=0, maxBanker=10, type=1,roomidx=2,gameid=P10]");
  room->handleCoinsList();
  EXPECT_NE(room->ToString().find("coinsList=List<Int64>,"), std::string::npos) << "the list shows as its type";
}

}  // namespace
