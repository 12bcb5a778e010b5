#include "model/ModelClasses.h"
#include "model/RoomInfo.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

void DeclareRoomInfo(platform::ClassRegistry& registry) {
  using Vorno::Game::RoomInfo;
  platform::ClassBuilder<RoomInfo>()
      .Base("zu.framework.data.DependencyObject")
      .Constructor<>()
      .Method("ToString", &RoomInfo::ToString)
      .Property("id", &RoomInfo::id, &RoomInfo::set_id)
      .Property("roomtype", &RoomInfo::roomtype, &RoomInfo::set_roomtype)
      .Property("rid", &RoomInfo::rid, &RoomInfo::set_rid)
      .Property("minbosscoin", &RoomInfo::minbosscoin, &RoomInfo::set_minbosscoin)
      .Property("baseChip", &RoomInfo::baseChip, &RoomInfo::set_baseChip)
      .Property("roomid", &RoomInfo::roomid, &RoomInfo::set_roomid)
      .Property("tableid", &RoomInfo::tableid, &RoomInfo::set_tableid)
      .Property("roomidx", &RoomInfo::roomidx, &RoomInfo::set_roomidx)
      .Property("gameid", &RoomInfo::gameid, &RoomInfo::set_gameid)
      .Property("tableName", &RoomInfo::tableName, &RoomInfo::set_tableName)
      .Property("betLeast", &RoomInfo::betLeast, &RoomInfo::set_betLeast)
      .Property("onlineNumStat", &RoomInfo::onlineNumStat, &RoomInfo::set_onlineNumStat)
      .Property("onlineNum", &RoomInfo::onlineNum, &RoomInfo::set_onlineNum)
      .Property("onlineMaxNum", &RoomInfo::onlineMaxNum, &RoomInfo::set_onlineMaxNum)
      .Property("minBringChip", &RoomInfo::minBringChip, &RoomInfo::set_minBringChip)
      .Property("coinsListStr", &RoomInfo::coinsListStr, &RoomInfo::set_coinsListStr)
      .Property("coinsList", &RoomInfo::coinsList, &RoomInfo::set_coinsList)
      .Property("maxBringChip", &RoomInfo::maxBringChip, &RoomInfo::set_maxBringChip)
      .Property("maxBanker", &RoomInfo::maxBanker, &RoomInfo::set_maxBanker)
      .Property("type", &RoomInfo::type, &RoomInfo::set_type)
      .Property("prop_times", &RoomInfo::prop_times, &RoomInfo::set_prop_times)
      .Property("lchip", &RoomInfo::lchip, &RoomInfo::set_lchip)
      .Field("onlineNumByChatUpdate", &RoomInfo::onlineNumByChatUpdate)
      .Field("in_limit", &RoomInfo::in_limit)
      .Field("out_limit", &RoomInfo::out_limit)
      .Field("LessBet", &RoomInfo::LessBet)
      .Field("MaxBet", &RoomInfo::MaxBet)
      .Method("handleCoinsList", &RoomInfo::handleCoinsList)
      .Register(registry);
}

}  // namespace Lbind
