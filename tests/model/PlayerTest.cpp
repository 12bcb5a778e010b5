#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "model/Player.h"
#include "model/RecordProperty.h"
#include "platform/storage/Settings.h"

namespace {

using Vorno::Game::Player;

class PlayerTest : public modeltest::ModelFixture {
 protected:
  std::shared_ptr<Player> record = std::make_shared<Player>();
};

TEST_F(PlayerTest, ANewRecordReadsItsDefaultsWithoutStoringThem) {
  EXPECT_EQ(record->level(), 1);
  EXPECT_EQ(record->sex(), "m");
  for (int value : {record->pos(), record->seatIndex(), record->groupid(), record->blackjack(), record->fivedragon()}) {
    EXPECT_EQ(value, -1);
  }
  EXPECT_EQ(record->nickname(), "");
  EXPECT_TRUE(record->roomtype().IsNull());
  EXPECT_EQ(record->golds(), 0);
  EXPECT_EQ(record->goldStr(), "0");
  EXPECT_TRUE(record->prop.Empty()) << "reads store nothing";
}

// Keys shared by two properties hold one value; the change is announced under the key.
TEST_F(PlayerTest, PropertiesThatShareAKeyShareTheValue) {
  modeltest::Changes changes(record);
  record->set_fivedragon(3);
  EXPECT_EQ(record->blackjack(), 3);
  record->set_salayNum(9);
  EXPECT_EQ(record->blackjack(), 3);
  EXPECT_EQ(record->fivedragon(), 3);
  EXPECT_EQ(record->salayNum(), 9);

  record->set_chip(500);
  EXPECT_EQ(record->golds(), 500);
  EXPECT_EQ(record->goldStr(), "500");
  record->set_goldStr("42");
  EXPECT_EQ(record->chip(), 42);
  record->set_goldStr("9000000000");
  EXPECT_EQ(record->golds(), 9000000000);
  EXPECT_EQ(changes.names(), (std::vector<std::string>{"blackjack", "fivedragon", "golds", "golds", "golds"}));

  EXPECT_THROW(record->set_goldStr("4x2"), std::exception);
  EXPECT_THROW(record->set_goldStr(""), std::exception);
  EXPECT_EQ(record->golds(), 9000000000) << "a bad text leaves the balance";
  EXPECT_EQ(changes.all().size(), 5u);
}

TEST_F(PlayerTest, GemsAndStonesShareAKeyWithDifferentWidths) {
  record->set_stones(70);
  EXPECT_EQ(record->stones(), 70);
  EXPECT_THROW(record->gem(), model::RecordTypeError);
  record->set_gem(5);
  EXPECT_EQ(record->gem(), 5);
  EXPECT_THROW(record->stones(), model::RecordTypeError);
}

TEST_F(PlayerTest, VipIsCappedAndSeniorVipForcesTheTop) {
  struct Case {
    int seniorVip;
    int set;
    int reads;
  };
  for (const Case& c : {Case{0, 4, 4}, Case{0, 9, 6}, Case{0, 6, 6}, Case{0, -2, -2}, Case{1, 2, 6}, Case{3, 0, 6}}) {
    record->set_seniorVip(c.seniorVip);
    record->set_vip(c.set);
    EXPECT_EQ(record->vip(), c.reads) << "seniorVip " << c.seniorVip << ", vip set to " << c.set;
  }
  record->set_seniorVip(0);
  EXPECT_EQ(record->vip(), 6) << "the rule is applied when vip is set, not later";
}

TEST_F(PlayerTest, NicknamesAreStoredUnescaped) {
  for (const auto& [set, reads] : std::vector<std::pair<std::string, std::string>>{
           {"Ann%20Lee", "Ann Lee"}, {"Ann+Lee", "Ann Lee"}, {"a%2Bb", "a+b"}, {"%E6%9D%8E", "\xE6\x9D\x8E"}}) {
    record->set_nickname(set);
    EXPECT_EQ(record->nickname(), reads) << set;
  }
  record->set_username("Ann+Lee");
  EXPECT_EQ(record->username(), "Ann+Lee") << "other texts are stored as given";
}

TEST_F(PlayerTest, ShowAgentIsSavedAsASetting) {
  record->set_show_agent(1);
  EXPECT_EQ(record->show_agent(), 1);
  EXPECT_EQ(platform::Settings::Current().GetInt("show_agent", -1), 1);
}

TEST_F(PlayerTest, ReferencePropertiesTakeOnlyTheirKind) {
  record->set_roomtype(platform::Value(platform::ValueList{platform::Value(1)}));
  EXPECT_EQ(record->roomtype().AsList()->size(), 1u);
  record->set_game_switch(platform::Value(platform::ValueList()));
  EXPECT_TRUE(record->game_switch().IsDict()) << "an empty table counts as an empty table";
  EXPECT_THROW(record->set_roomtype(platform::Value("1,2")), model::RecordTypeError);
  record->SET("uid", platform::Value("7"));
  EXPECT_THROW(record->uid(), model::RecordTypeError) << "a text stored by hand is no number";
}

}  // namespace
