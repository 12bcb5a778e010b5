#include "model/Player.h"

#include "core/StringTools.h"
#include "model/JsonValues.h"
#include "platform/storage/Settings.h"

namespace Vorno::Game {

void Player::set_show_agent(std::int32_t value) {
  platform::Settings::Current().SetInt("show_agent", value);
  SET("show_agent", value);
}

void Player::set_goldStr(std::string_view text) { set_golds(model::json::ParseInteger(text, 64, "goldStr")); }

void Player::set_nickname(std::string_view value) { SET("nickname", StringTools::urlDecode(std::string(value)).value_or("")); }

void Player::set_vip(std::int32_t value) {
  const std::int32_t senior = seniorVip();
  SET("vip", senior > 0 ? 6 : (value < 6 ? value : 6));
}

}  // namespace Vorno::Game
