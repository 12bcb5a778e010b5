#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "model/HallHotPointInfo.h"
#include "model/HallInfo.h"
#include "model/SmileObj.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/OverloadRule.h"

namespace {

using platform::Value;
using Vorno::Game::HallInfo;

class HallInfoTest : public modeltest::ModelFixture {};

TEST_F(HallInfoTest, TheInstanceIsKeptUntilAnotherRecordIsMade) {
  const auto first = HallInfo::instance();
  EXPECT_EQ(HallInfo::instance(), first);
  first->player()->set_uid(5);
  const auto second = HallInfo::New();
  EXPECT_NE(second, first);
  EXPECT_EQ(HallInfo::instance(), second);
  EXPECT_EQ(second->player()->uid(), 0) << "a new record brings a new player";
  EXPECT_NE(second->onlineListSort, first->onlineListSort);
}

TEST_F(HallInfoTest, AFreshRecordHasAPlayerAndEmotesButNoRooms) {
  const auto record = HallInfo::instance();
  ASSERT_NE(record->player(), nullptr);
  ASSERT_TRUE(record->smileArr().IsList());
  EXPECT_TRUE(record->smileArr().AsList()->empty());
  EXPECT_TRUE(record->roomlist().IsNull());
  EXPECT_TRUE(record->isFirstLogin());
  EXPECT_TRUE(record->sysboard().IsNull()) << "unset, it reads as nil";
  EXPECT_EQ(record->onlineListSort->Count(), 0);
}

TEST_F(HallInfoTest, ServerTimeAdvancesWithRealTime) {
  const auto record = HallInfo::instance();
  record->set_systime(1000);
  EXPECT_EQ(record->systime(), 1000);
  frames.advanceReal(2.5);
  EXPECT_EQ(record->systime(), 1002);
  frames.advanceReal(0.7);
  EXPECT_EQ(record->systime(), 1003);
}

TEST_F(HallInfoTest, ServerTimeNeverSetCountsFromStartUp) {
  frames.advanceReal(4.6);
  EXPECT_EQ(HallInfo::New()->systime(), 4);
}

TEST_F(HallInfoTest, ListenersOfTheServerTimeReadTheNewTime) {
  const auto record = HallInfo::instance();
  record->set_systime(1000);
  frames.advanceReal(30);
  std::vector<int> heard;
  zu::framework::data::EventCallback listener(
      [&](const std::shared_ptr<zu::framework::data::DependencyPropertyChangeEvent>&) {
        heard.push_back(record->systime());
      });
  record->addEventListener("clock", listener);
  record->set_systime(5000);
  EXPECT_EQ(heard, std::vector<int>{5000});
}

TEST_F(HallInfoTest, ServerTimeWrapsAsA32BitSum) {
  const auto record = HallInfo::instance();
  record->set_systime(2147483647);
  frames.advanceReal(1.2);
  EXPECT_EQ(record->systime(), -2147483647 - 1);
}

TEST_F(HallInfoTest, BadgesAndEmotesAreRecordsOfTheirOwn) {
  const platform::ClassRegistry& registry = platform::ClassRegistry::Global();
  const platform::ClassInfo* badges = registry.Find("Vorno.Game.HallHotPointInfo");
  ASSERT_NE(badges, nullptr);
  const Value record = platform::Construct(*badges, {});
  for (const char* counter :
       {"allPointNum", "propPointNum", "emailFriPointNum", "emailSysPointNum", "emailAllPointNum", "activePointNum"}) {
    const platform::PropertyInfo* property = registry.FindProperty(*badges, counter, false);
    ASSERT_NE(property, nullptr) << counter;
    EXPECT_EQ(property->get(record).AsInt(), 0) << counter;
  }
  const platform::PropertyInfo* prop = registry.FindProperty(*badges, "propPointNum", false);
  prop->set(record, Value(3));
  EXPECT_EQ(record.AsObject<Vorno::Game::HallHotPointInfo>()->GET("propPointNum", 0).AsInt(), 3);
  EXPECT_EQ(Vorno::Game::SmileObj::XUANCAI, 7);
  EXPECT_EQ(Vorno::Game::SmileObj::MOFA, 8);
}

}  // namespace
