#include <map>
#include <string>

#include "platform/runtime/UnsetText.h"
#include "model/ChannelInfo.h"
#include "model/ModelClasses.h"
#include "model/RoomData.h"
#include "model/RoomServiceInfo.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

namespace {

using platform::Value;

// An index as the scripts see it: a table of rooms by key.
Value RoomTable(const std::map<std::string, RoomData::RoomPtr>& index) {
  platform::ValueDict table;
  for (const auto& [key, room] : index) table.Set(key, Value(room));
  return Value(std::move(table));
}

void SetRoomTable(std::map<std::string, RoomData::RoomPtr>& index, const platform::ValueDict& table) {
  index.clear();
  for (const auto& [key, value] : table) {
    if (auto room = value.AsObject<Vorno::Game::RoomInfo>()) index.emplace(key, std::move(room));
  }
}

}  // namespace

void DeclareRoomData(platform::ClassRegistry& registry) {
  using platform::TextGetter;
  using platform::TextSetter;
  platform::ClassBuilder<RoomServiceInfo>()
      .Constructor<std::string, std::int32_t>()
      .Field("ipAddress", &RoomServiceInfo::ipAddress)
      .Field("port", &RoomServiceInfo::port)
      .Register(registry);

  platform::ClassBuilder<ChannelInfo>()
      .Constructor<>()
      .Field("betLeast", &ChannelInfo::betLeast)
      .Field("coinsIndexList", &ChannelInfo::coinsIndexList)
      .Field("coinsList", &ChannelInfo::coinsList)
      .Property("coinsListStr", TextGetter(&ChannelInfo::coinsListStr), TextSetter(&ChannelInfo::coinsListStr))
      .Field("index", &ChannelInfo::index)
      .Field("infoid", &ChannelInfo::infoid)
      .Field("maxBanker", &ChannelInfo::maxBanker)
      .Field("maxBringChip", &ChannelInfo::maxBringChip)
      .Field("minBringChip", &ChannelInfo::minBringChip)
      .Field("minbosscoin", &ChannelInfo::minbosscoin)
      .Property("name", TextGetter(&ChannelInfo::name), TextSetter(&ChannelInfo::name))
      .Field("onlineMaxNum", &ChannelInfo::onlineMaxNum)
      .Field("rID", &ChannelInfo::rID)
      .Property("roomBase", TextGetter(&ChannelInfo::roomBase), TextSetter(&ChannelInfo::roomBase))
      .Property("roomID", TextGetter(&ChannelInfo::roomID), TextSetter(&ChannelInfo::roomID))
      .Field("tabeID", &ChannelInfo::tabeID)
      .Property("tableName", TextGetter(&ChannelInfo::tableName), TextSetter(&ChannelInfo::tableName))
      .Field("lowBet", &ChannelInfo::lowBet)
      .Field("highBet", &ChannelInfo::highBet)
      .Method("handleCoinsList", &ChannelInfo::handleCoinsList)
      .Register(registry);

  platform::ClassBuilder<RoomData>()
      .StaticField("roomServices", &RoomData::roomServices)
      .StaticField("chatServices", &RoomData::chatServices)
      .StaticField("channelsInfo", &RoomData::channelsInfo)
      .StaticField("channelsBaccInfo", &RoomData::channelsBaccInfo)
      .StaticField("currentChannelInfo", &RoomData::currentChannelInfo)
      .StaticField("coinsList", &RoomData::coinsList)
      .StaticProperty(
          "roomlistsort", [] { return RoomTable(RoomData::roomlistsort); },
          [](const platform::ValueDict& table) { SetRoomTable(RoomData::roomlistsort, table); })
      .StaticProperty(
          "roomlistsort2", [] { return RoomTable(RoomData::roomlistsort2); },
          [](const platform::ValueDict& table) { SetRoomTable(RoomData::roomlistsort2, table); })
      .Static("analyzeRoomServicesInfo", &RoomData::analyzeRoomServicesInfo)
      .Static("analyzeChatServicesInfo", &RoomData::analyzeChatServicesInfo)
      .Static("analyzeChannelInfo", &RoomData::analyzeChannelInfo)
      .Static("analyzeBaccChannelInfo", &RoomData::analyzeBaccChannelInfo)
      .Static("analyzeRouChannelInfo", &RoomData::analyzeRouChannelInfo)
      .Static("analyzeSlotChannelInfo", &RoomData::analyzeSlotChannelInfo)
      .Static("analyzeCoinsList", &RoomData::analyzeCoinsList)
      .Static("getCoinIndex", &RoomData::getCoinIndex)
      .Static("analyzeturnPlateList", &RoomData::analyzeturnPlateList)
      .Static("analyzeTuserData", &RoomData::analyzeTuserData)
      .Static("analyQuickJoin", &RoomData::analyQuickJoin)
      .Static("analyRateComment", &RoomData::analyRateComment)
      .Static("analyfirst_pay_bonus", &RoomData::analyfirst_pay_bonus)
      .Static("analyfirst_pay", &RoomData::analyfirst_pay)
      .Static("analysecond_pay", &RoomData::analysecond_pay)
      .Static("analyDefaultChat", &RoomData::analyDefaultChat)
      .Static<RoomData::RoomPtr(std::string_view)>("FindRoomByID", &RoomData::FindRoomByID)
      .Static<RoomData::RoomPtr(std::string_view, std::int32_t, std::int32_t)>("FindRoomByID", &RoomData::FindRoomByID)
      .Static("selectRoom", &RoomData::selectRoom)
      .Static("BastChatInfo", &RoomData::BastChatInfo)
      .Static("selectBaccRoom", &RoomData::selectBaccRoom)
      .Static("selectRouRoom", &RoomData::selectRouRoom)
      .Static("EnterGamblersDuelRoom", &RoomData::EnterGamblersDuelRoom)
      .Register(registry);
}

}  // namespace Lbind
