#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/DependencyObject.h"
#include "model/HallHotPointInfo.h"
#include "model/OnlineUserMap.h"
#include "model/Player.h"
#include "model/RecordProperty.h"
#include "model/RoomInfo.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

namespace Vorno::Game {

// The one lobby record: the signed-in player, the room lists of the four games
// and the room chosen in each, the server time, lobby counters and flags, the
// lobby tables the server sends, and the chat users who are online. Every
// property is stored under its own name and raises one change event when set.
// Room lists hold RoomInfo records; the table-typed properties hold decoded
// JSON objects and the list-typed ones JSON arrays. Main thread only.
class HallInfo : public zu::framework::data::DependencyObject {
  PLATFORM_CLASS("Vorno.Game.HallInfo")

 public:
  // The current record; the first read makes one.
  static std::shared_ptr<HallInfo> instance();
  // A new record that becomes the current one (replacing any earlier one),
  // with a new player and an empty emote list. The scripts' constructor.
  static std::shared_ptr<HallInfo> New();

  // Sets a new player and a new empty emote list: the only place a player
  // record is made.
  void init();

  platform::Value smileArr() const { return model::ReadList(*this, "smileArr"); }
  void set_smileArr(const platform::Value& list) { SET("smileArr", model::ListArgument(list, "smileArr")); }
  // Unset, it reads as none: the scripts set it before they read it.
  platform::Value sysboard() const { return model::ReadText(*this, "sysboard"); }
  void set_sysboard(const platform::Value& text) { SET("sysboard", model::TextArgument(text, "sysboard")); }
  bool isChatLogin() const { return model::ReadFlag(*this, "isChatLogin", false); }
  void set_isChatLogin(bool value) { SET("isChatLogin", value); }
  std::shared_ptr<Player> player() const { return model::ReadRecord<Player>(*this, "player"); }
  void set_player(std::shared_ptr<Player> value) { SET("player", platform::Value(std::move(value))); }
  // The player for host code that cannot do without one: a script may have
  // cleared it, which is an error here rather than a null.
  std::shared_ptr<Player> RequiredPlayer() const;
  std::shared_ptr<HallHotPointInfo> pointInfo() const { return model::ReadRecord<HallHotPointInfo>(*this, "pointInfo"); }
  void set_pointInfo(std::shared_ptr<HallHotPointInfo> value) { SET("pointInfo", platform::Value(std::move(value))); }
  // The rooms of blackjack, baccarat, roulette and slot, or none before the
  // first room list.
  platform::Value roomlist() const { return model::ReadList(*this, "roomlist"); }
  void set_roomlist(const platform::Value& list) { SET("roomlist", model::ListArgument(list, "roomlist")); }
  platform::Value baccRoomlist() const { return model::ReadList(*this, "baccRoomlist"); }
  void set_baccRoomlist(const platform::Value& list) {
    SET("baccRoomlist", model::ListArgument(list, "baccRoomlist"));
  }
  platform::Value rouRoomlist() const { return model::ReadList(*this, "rouRoomlist"); }
  void set_rouRoomlist(const platform::Value& list) { SET("rouRoomlist", model::ListArgument(list, "rouRoomlist")); }
  platform::Value slotRoomlist() const { return model::ReadList(*this, "slotRoomlist"); }
  void set_slotRoomlist(const platform::Value& list) {
    SET("slotRoomlist", model::ListArgument(list, "slotRoomlist"));
  }
  bool quick_in_room() const { return model::ReadFlag(*this, "quick_in_room", false); }
  void set_quick_in_room(bool value) { SET("quick_in_room", value); }
  std::shared_ptr<RoomInfo> currentRoomInfo() const { return model::ReadRecord<RoomInfo>(*this, "currentRoomInfo"); }
  void set_currentRoomInfo(std::shared_ptr<RoomInfo> room) { SET("currentRoomInfo", platform::Value(std::move(room))); }
  std::shared_ptr<RoomInfo> currentBaccRoomInfo() const {
    return model::ReadRecord<RoomInfo>(*this, "currentBaccRoomInfo");
  }
  void set_currentBaccRoomInfo(std::shared_ptr<RoomInfo> room) {
    SET("currentBaccRoomInfo", platform::Value(std::move(room)));
  }
  std::shared_ptr<RoomInfo> currentRouRoomInfo() const {
    return model::ReadRecord<RoomInfo>(*this, "currentRouRoomInfo");
  }
  void set_currentRouRoomInfo(std::shared_ptr<RoomInfo> room) {
    SET("currentRouRoomInfo", platform::Value(std::move(room)));
  }
  std::shared_ptr<RoomInfo> currentSlotRoomInfo() const {
    return model::ReadRecord<RoomInfo>(*this, "currentSlotRoomInfo");
  }
  void set_currentSlotRoomInfo(std::shared_ptr<RoomInfo> room) {
    SET("currentSlotRoomInfo", platform::Value(std::move(room)));
  }
  float setVolume() const { return model::ReadFloat(*this, "setVolume", 0); }
  void set_setVolume(float value) { SET("setVolume", value); }
  std::int32_t mailnum() const { return model::ReadInt32(*this, "mailnum", 0); }
  void set_mailnum(std::int32_t value) { SET("mailnum", value); }
  std::int32_t isSign() const { return model::ReadInt32(*this, "isSign", 0); }
  void set_isSign(std::int32_t value) { SET("isSign", value); }
  std::int32_t isSignDay() const { return model::ReadInt32(*this, "isSignDay", 0); }
  void set_isSignDay(std::int32_t value) { SET("isSignDay", value); }
  platform::Value rewardArr() const { return model::ReadList(*this, "rewardArr"); }
  void set_rewardArr(const platform::Value& list) { SET("rewardArr", model::ListArgument(list, "rewardArr")); }
  bool isFirstLogin() const { return model::ReadFlag(*this, "isFirstLogin", true); }
  void set_isFirstLogin(bool value) { SET("isFirstLogin", value); }
  bool offline() const { return model::ReadFlag(*this, "offline", false); }
  void set_offline(bool value) { SET("offline", value); }
  bool TaskStatus() const { return model::ReadFlag(*this, "TaskStatus", false); }
  void set_TaskStatus(bool value) { SET("TaskStatus", value); }
  platform::Value fourhour() const { return model::ReadTable(*this, "fourhour"); }
  void set_fourhour(const platform::Value& table) { SET("fourhour", model::TableArgument(table, "fourhour")); }
  platform::Value threehour() const { return model::ReadTable(*this, "threehour"); }
  void set_threehour(const platform::Value& table) { SET("threehour", model::TableArgument(table, "threehour")); }
  platform::Value quickJoin() const { return model::ReadTable(*this, "quickJoin"); }
  void set_quickJoin(const platform::Value& table) { SET("quickJoin", model::TableArgument(table, "quickJoin")); }
  // The server time in seconds, advancing by itself: the value last set plus
  // the whole seconds of real time since (a 32-bit sum). The set notes the
  // clock before it stores, so its change listeners read the new time.
  std::int32_t systime() const;
  void set_systime(std::int32_t value);
  std::int32_t CountDown() const { return model::ReadInt32(*this, "CountDown", 0); }
  void set_CountDown(std::int32_t value) { SET("CountDown", value); }
  platform::Value PreferHash1() const { return model::ReadTable(*this, "PreferHash1"); }
  void set_PreferHash1(const platform::Value& table) {
    SET("PreferHash1", model::TableArgument(table, "PreferHash1"));
  }
  platform::Value PreferHash2() const { return model::ReadTable(*this, "PreferHash2"); }
  void set_PreferHash2(const platform::Value& table) {
    SET("PreferHash2", model::TableArgument(table, "PreferHash2"));
  }
  platform::Value growing() const { return model::ReadList(*this, "growing"); }
  void set_growing(const platform::Value& list) { SET("growing", model::ListArgument(list, "growing")); }
  platform::Value first_pay_bonus() const { return model::ReadTable(*this, "first_pay_bonus"); }
  void set_first_pay_bonus(const platform::Value& table) {
    SET("first_pay_bonus", model::TableArgument(table, "first_pay_bonus"));
  }
  platform::Value first_pay() const { return model::ReadList(*this, "first_pay"); }
  void set_first_pay(const platform::Value& list) { SET("first_pay", model::ListArgument(list, "first_pay")); }
  platform::Value second_pay() const { return model::ReadList(*this, "second_pay"); }
  void set_second_pay(const platform::Value& list) { SET("second_pay", model::ListArgument(list, "second_pay")); }
  platform::Value default_chat() const { return model::ReadTable(*this, "default_chat"); }
  void set_default_chat(const platform::Value& table) {
    SET("default_chat", model::TableArgument(table, "default_chat"));
  }

  // The real-time clock (seconds since start-up) when systime was last set.
  float _nowtime = 0;
  // The chat users who are online, kept by the chat protocol handler.
  const std::shared_ptr<OnlineUserMap> onlineListSort = std::make_shared<OnlineUserMap>();

 private:
  static std::shared_ptr<HallInfo> _instance;
};

}  // namespace Vorno::Game
