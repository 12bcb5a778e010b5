#pragma once

#include <string>

#include "platform/runtime/Value.h"

// Statistics points, sent to the host as native command 9 with a JSON object
// {"point", "value", "cate"}; the host's reply is ignored. Static only; main
// thread.
class VornoStat {
 public:
  VornoStat() = delete;

  static constexpr const char* GAME_LOGIN = "登录游戏";
  static constexpr const char* GAME_PAY = "支付";
  static constexpr const char* GAME_PLAY = "玩";
  static constexpr const char* GAME_SOCIAL = "社交";
  static constexpr const char* GAME_CHAT = "聊天";
  static constexpr const char* GAME_OTHER = "游戏操作";

  // `value` goes out as it is: a text as a JSON text, a number as a number.
  static void setPoint(const std::string& point, const platform::Value& value, const std::string& category);
  static void setPoint(const std::string& point, const std::string& category) { setPoint(point, 1, category); }
  static void setPoint(const std::string& point) { setPoint(point, 1, GAME_PLAY); }

  // The command's data text for one point.
  static std::string PointJson(const std::string& point, const platform::Value& value, const std::string& category);
};
