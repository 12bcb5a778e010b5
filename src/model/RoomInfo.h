#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/DependencyObject.h"
#include "model/RecordProperty.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

namespace Vorno::Game {

// One room (a table of a game) in the lobby: its identifiers, bet and
// bring-in limits, chip values, banker limit and online counts. The room-list
// readers make one per room of a server list; the scripts may make and fill
// their own. Bet limits and chip amounts are 64-bit. Main thread only.
class RoomInfo : public zu::framework::data::DependencyObject {
  PLATFORM_CLASS("Vorno.Game.RoomInfo")

 public:
  // "[RoomInfo: id=..., roomtype=..., ..., type=...,roomidx=...,gameid=P...]";
  // the chip list shows as its type, not its elements.
  std::string ToString() const override;

  // Rebuilds `coinsList` from `coinsListStr`: a new empty list (one change
  // event), then each "|"-separated part parsed as a 64-bit integer and
  // appended. A missing text or a part that is no integer fails, keeping what
  // was appended before it.
  void handleCoinsList();

  // The composite id: roomtype, type and rid in decimal, then the last two
  // digits of "00" + tableid. Unset, it reads as the empty text.
  std::string id() const { return model::ReadString(*this, "id", ""); }
  void set_id(std::string_view value) { SET("id", value); }
  std::int32_t roomtype() const { return model::ReadInt32(*this, "roomtype", 0); }
  void set_roomtype(std::int32_t value) { SET("roomtype", value); }
  std::int32_t rid() const { return model::ReadInt32(*this, "rid", 0); }
  void set_rid(std::int32_t value) { SET("rid", value); }
  std::int64_t minbosscoin() const { return model::ReadInt64(*this, "minbosscoin", 0); }
  void set_minbosscoin(std::int64_t value) { SET("minbosscoin", value); }
  std::string baseChip() const { return model::ReadString(*this, "baseChip", ""); }
  void set_baseChip(std::string_view value) { SET("baseChip", value); }
  std::string roomid() const { return model::ReadString(*this, "roomid", ""); }
  void set_roomid(std::string_view value) { SET("roomid", value); }
  std::int32_t tableid() const { return model::ReadInt32(*this, "tableid", 0); }
  void set_tableid(std::int32_t value) { SET("tableid", value); }
  std::int32_t roomidx() const { return model::ReadInt32(*this, "roomidx", 0); }
  void set_roomidx(std::int32_t value) { SET("roomidx", value); }
  std::int32_t gameid() const { return model::ReadInt32(*this, "gameid", 0); }
  void set_gameid(std::int32_t value) { SET("gameid", value); }
  std::string tableName() const { return model::ReadString(*this, "tableName", ""); }
  void set_tableName(std::string_view value) { SET("tableName", value); }
  std::int64_t betLeast() const { return model::ReadInt64(*this, "betLeast", 0); }
  void set_betLeast(std::int64_t value) { SET("betLeast", value); }
  // The two counts never go below 0.
  std::int32_t onlineNumStat() const { return model::ReadInt32(*this, "onlineNumStat", 0); }
  void set_onlineNumStat(std::int32_t value) { SET("onlineNumStat", value < 0 ? 0 : value); }
  std::int32_t onlineNum() const { return model::ReadInt32(*this, "onlineNum", 0); }
  void set_onlineNum(std::int32_t value) { SET("onlineNum", value < 0 ? 0 : value); }
  std::int32_t onlineMaxNum() const { return model::ReadInt32(*this, "onlineMaxNum", 0); }
  void set_onlineMaxNum(std::int32_t value) { SET("onlineMaxNum", value); }
  std::int64_t minBringChip() const { return model::ReadInt64(*this, "minBringChip", 0); }
  void set_minBringChip(std::int64_t value) { SET("minBringChip", value); }
  std::string coinsListStr() const { return model::ReadString(*this, "coinsListStr", ""); }
  void set_coinsListStr(std::string_view value) { SET("coinsListStr", value); }
  // The chip values (64-bit integers) made by handleCoinsList, or none.
  platform::Value coinsList() const { return model::ReadList(*this, "coinsList"); }
  void set_coinsList(const platform::Value& list) { SET("coinsList", model::ListArgument(list, "coinsList")); }
  std::int64_t maxBringChip() const { return model::ReadInt64(*this, "maxBringChip", 0); }
  void set_maxBringChip(std::int64_t value) { SET("maxBringChip", value); }
  std::int32_t maxBanker() const { return model::ReadInt32(*this, "maxBanker", 10); }
  void set_maxBanker(std::int32_t value) { SET("maxBanker", value); }
  // The room object's "index".
  std::int32_t type() const { return model::ReadInt32(*this, "type", 1); }
  void set_type(std::int32_t value) { SET("type", value); }
  std::int32_t prop_times() const { return model::ReadInt32(*this, "prop_times", 1); }
  void set_prop_times(std::int32_t value) { SET("prop_times", value); }
  std::int64_t lchip() const { return model::ReadInt64(*this, "lchip", 0); }
  void set_lchip(std::int64_t value) { SET("lchip", value); }

  // Plain fields, outside the property table (no change events).
  // Set once the blackjack reader took the count from the chat online list.
  bool onlineNumByChatUpdate = false;
  std::int64_t in_limit = 0;
  std::int64_t out_limit = 0;
  // The two parts of the room object's "lmchip".
  std::int64_t LessBet = 0;
  std::int64_t MaxBet = 0;
};

}  // namespace Vorno::Game
