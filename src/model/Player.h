#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/DependencyObject.h"
#include "model/RecordProperty.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

namespace Vorno::Game {

// The signed-in player: identity and profile, balances, levels and VIP state,
// the seat at a table, and the player's part of the hall configuration. The
// hall record makes the only one. Each property is stored under its key and
// every set raises one change event under that key. A few properties share a
// key, and so one value, with another: `fivedragon` is `blackjack`, `chip` is
// `golds`, `gem` is `stones` (as 32 bits, so a read of one after the other was
// set is a type error), `salayNum` is kept under "fivedragon" and `goldStr` is
// `golds` as text. Scripts may rely on these pairs. Main thread only.
class Player : public zu::framework::data::DependencyObject {
  PLATFORM_CLASS("Vorno.Game.Player")

 public:
  // Saves the value under the setting "show_agent" (not flushed), then stores it.
  std::int32_t show_agent() const { return model::ReadInt32(*this, "show_agent", 0); }
  void set_show_agent(std::int32_t value);
  std::int32_t first_pay_bonus() const { return model::ReadInt32(*this, "first_pay_bonus", 0); }
  void set_first_pay_bonus(std::int32_t value) { SET("first_pay_bonus", value); }
  std::int32_t rounds() const { return model::ReadInt32(*this, "rounds", 0); }
  void set_rounds(std::int32_t value) { SET("rounds", value); }
  std::int32_t limit_rounds() const { return model::ReadInt32(*this, "limit_rounds", 0); }
  void set_limit_rounds(std::int32_t value) { SET("limit_rounds", value); }
  std::int32_t first_pay() const { return model::ReadInt32(*this, "first_pay", 0); }
  void set_first_pay(std::int32_t value) { SET("first_pay", value); }
  std::int32_t second_pay() const { return model::ReadInt32(*this, "second_pay", 0); }
  void set_second_pay(std::int32_t value) { SET("second_pay", value); }
  std::int32_t viptusers() const { return model::ReadInt32(*this, "viptusers", 0); }
  void set_viptusers(std::int32_t value) { SET("viptusers", value); }
  std::int32_t TcardNum() const { return model::ReadInt32(*this, "TcardNum", 0); }
  void set_TcardNum(std::int32_t value) { SET("TcardNum", value); }
  std::int32_t ActiveNew() const { return model::ReadInt32(*this, "ActiveNew", 0); }
  void set_ActiveNew(std::int32_t value) { SET("ActiveNew", value); }
  std::int32_t turn_plate() const { return model::ReadInt32(*this, "turn_plate", 0); }
  void set_turn_plate(std::int32_t value) { SET("turn_plate", value); }
  std::int32_t room_type() const { return model::ReadInt32(*this, "room_type", 0); }
  void set_room_type(std::int32_t value) { SET("room_type", value); }
  // Lists from the hall configuration (JSON arrays), or none.
  platform::Value roomtype() const { return model::ReadList(*this, "roomtype"); }
  void set_roomtype(const platform::Value& list) { SET("roomtype", model::ListArgument(list, "roomtype")); }
  platform::Value product() const { return model::ReadList(*this, "product"); }
  void set_product(const platform::Value& list) { SET("product", model::ListArgument(list, "product")); }
  std::int32_t turn_stones() const { return model::ReadInt32(*this, "turn_stones", 0); }
  void set_turn_stones(std::int32_t value) { SET("turn_stones", value); }
  // `golds` as decimal text; set parses a 64-bit integer (anything else fails
  // and leaves `golds` as it was).
  std::string goldStr() const { return std::to_string(golds()); }
  void set_goldStr(std::string_view text);
  std::string emailName() const { return model::ReadString(*this, "emailName", ""); }
  void set_emailName(std::string_view value) { SET("emailName", value); }
  std::int32_t pos() const { return model::ReadInt32(*this, "pos", -1); }
  void set_pos(std::int32_t value) { SET("pos", value); }
  std::int32_t blackjack() const { return model::ReadInt32(*this, "blackjack", -1); }
  void set_blackjack(std::int32_t value) { SET("blackjack", value); }
  std::int32_t fivedragon() const { return model::ReadInt32(*this, "blackjack", -1); }
  void set_fivedragon(std::int32_t value) { SET("blackjack", value); }
  std::int32_t salayNum() const { return model::ReadInt32(*this, "fivedragon", 0); }
  void set_salayNum(std::int32_t value) { SET("fivedragon", value); }
  std::string homeurl() const { return model::ReadString(*this, "homeurl", ""); }
  void set_homeurl(std::string_view value) { SET("homeurl", value); }
  std::int32_t seatIndex() const { return model::ReadInt32(*this, "seatIndex", -1); }
  void set_seatIndex(std::int32_t value) { SET("seatIndex", value); }
  std::string headImageUrl() const { return model::ReadString(*this, "headImageUrl", ""); }
  void set_headImageUrl(std::string_view value) { SET("headImageUrl", value); }
  std::string username() const { return model::ReadString(*this, "username", ""); }
  void set_username(std::string_view value) { SET("username", value); }
  // Stores the URL-unescaped text ("+" a space, "%hh" bytes read as UTF-8).
  std::string nickname() const { return model::ReadString(*this, "nickname", ""); }
  void set_nickname(std::string_view value);
  std::string sign() const { return model::ReadString(*this, "sign", ""); }
  void set_sign(std::string_view value) { SET("sign", value); }
  std::int32_t uid() const { return model::ReadInt32(*this, "uid", 0); }
  void set_uid(std::int32_t value) { SET("uid", value); }
  std::int32_t tableid() const { return model::ReadInt32(*this, "tableid", 0); }
  void set_tableid(std::int32_t value) { SET("tableid", value); }
  std::string roomid() const { return model::ReadString(*this, "roomid", ""); }
  void set_roomid(std::string_view value) { SET("roomid", value); }
  std::string sex() const { return model::ReadString(*this, "sex", "m"); }
  void set_sex(std::string_view value) { SET("sex", value); }
  std::int32_t charms() const { return model::ReadInt32(*this, "charms", 0); }
  void set_charms(std::int32_t value) { SET("charms", value); }
  std::int64_t chip() const { return model::ReadInt64(*this, "golds", 0); }
  void set_chip(std::int64_t value) { SET("golds", value); }
  // The chip balance.
  std::int64_t golds() const { return model::ReadInt64(*this, "golds", 0); }
  void set_golds(std::int64_t value) { SET("golds", value); }
  // The gem balance.
  std::int64_t stones() const { return model::ReadInt64(*this, "stones", 0); }
  void set_stones(std::int64_t value) { SET("stones", value); }
  std::int32_t jjtimes() const { return model::ReadInt32(*this, "jjtimes", 0); }
  void set_jjtimes(std::int32_t value) { SET("jjtimes", value); }
  std::int32_t state() const { return model::ReadInt32(*this, "state", 0); }
  void set_state(std::int32_t value) { SET("state", value); }
  std::int32_t groupid() const { return model::ReadInt32(*this, "groupid", -1); }
  void set_groupid(std::int32_t value) { SET("groupid", value); }
  std::int32_t gem() const { return model::ReadInt32(*this, "stones", 0); }
  void set_gem(std::int32_t value) { SET("stones", value); }
  std::int32_t isbanker() const { return model::ReadInt32(*this, "isbanker", 0); }
  void set_isbanker(std::int32_t value) { SET("isbanker", value); }
  std::int64_t bank() const { return model::ReadInt64(*this, "bank", 0); }
  void set_bank(std::int64_t value) { SET("bank", value); }
  std::int32_t chipRank() const { return model::ReadInt32(*this, "chipRank", 0); }
  void set_chipRank(std::int32_t value) { SET("chipRank", value); }
  std::int32_t exps() const { return model::ReadInt32(*this, "exps", 0); }
  void set_exps(std::int32_t value) { SET("exps", value); }
  std::int32_t level() const { return model::ReadInt32(*this, "level", 1); }
  void set_level(std::int32_t value) { SET("level", value); }
  // Stores 6 while `seniorVip` (read at the set) is above 0, else the value
  // capped at 6.
  std::int32_t vip() const { return model::ReadInt32(*this, "vip", 0); }
  void set_vip(std::int32_t value);
  std::int32_t seniorVip() const { return model::ReadInt32(*this, "seniorVip", 0); }
  void set_seniorVip(std::int32_t value) { SET("seniorVip", value); }
  std::int32_t loginTimes() const { return model::ReadInt32(*this, "loginTimes", 0); }
  void set_loginTimes(std::int32_t value) { SET("loginTimes", value); }
  std::int32_t logindate() const { return model::ReadInt32(*this, "logindate", 0); }
  void set_logindate(std::int32_t value) { SET("logindate", value); }
  std::int32_t winInfo() const { return model::ReadInt32(*this, "winInfo", 0); }
  void set_winInfo(std::int32_t value) { SET("winInfo", value); }
  std::int32_t paynum() const { return model::ReadInt32(*this, "paynum", 0); }
  void set_paynum(std::int32_t value) { SET("paynum", value); }
  std::int32_t agentpay() const { return model::ReadInt32(*this, "agentpay", 0); }
  void set_agentpay(std::int32_t value) { SET("agentpay", value); }
  // The avatar picture as a texture and as a sprite, or none.
  platform::Value MainTexture() const { return model::ReadObject(*this, "MainTexture"); }
  void set_MainTexture(const platform::Value& texture) {
    SET("MainTexture", model::ObjectArgument(texture, "MainTexture"));
  }
  platform::Value MainSprite() const { return model::ReadObject(*this, "MainSprite"); }
  void set_MainSprite(const platform::Value& sprite) { SET("MainSprite", model::ObjectArgument(sprite, "MainSprite")); }
  platform::Value activity_time() const { return model::ReadList(*this, "activity_time"); }
  void set_activity_time(const platform::Value& list) {
    SET("activity_time", model::ListArgument(list, "activity_time"));
  }
  platform::Value game_switch() const { return model::ReadTable(*this, "game_switch"); }
  void set_game_switch(const platform::Value& table) {
    SET("game_switch", model::TableArgument(table, "game_switch"));
  }
  std::string comment() const { return model::ReadString(*this, "comment", ""); }
  void set_comment(std::string_view value) { SET("comment", value); }
  std::int32_t vipdeadline() const { return model::ReadInt32(*this, "vipdeadline", 0); }
  void set_vipdeadline(std::int32_t value) { SET("vipdeadline", value); }
  std::int32_t seniorVipDeadline() const { return model::ReadInt32(*this, "seniorVipDeadline", 0); }
  void set_seniorVipDeadline(std::int32_t value) { SET("seniorVipDeadline", value); }
};

}  // namespace Vorno::Game
