#pragma once

#include "platform/runtime/HostObject.h"
#include <string_view>
#include <utility>
#include <vector>

// The names of the bus events the host and the scripts share: "ComEvent::"
// followed by the constant's own name. One value differs from its name on
// purpose: GAME_CHAT_SEND_PRIVATE holds the RECEIVE text, because the chat
// handler listens under that text while the scripts broadcast through this
// constant, and both must meet. The class has no state; an instance is never
// needed.
class ComEvent {
  PLATFORM_CLASS_NAME("ComEvent")

 public:
  static constexpr std::string_view BASE = "ComEvent::";
  static constexpr std::string_view GAME_SOCKET_ENRERHALL = "ComEvent::GAME_SOCKET_ENRERHALL";
  static constexpr std::string_view GAME_SOCKET_ENRERGAME = "ComEvent::GAME_SOCKET_ENRERGAME";
  static constexpr std::string_view TASK_SOCKET_RECIVE_MESSAGE = "ComEvent::TASK_SOCKET_RECIVE_MESSAGE";
  static constexpr std::string_view TASK_SOCKET_SEND_MESSAGE = "ComEvent::TASK_SOCKET_SEND_MESSAGE";
  static constexpr std::string_view GAME_SOCKET_CONNET = "ComEvent::GAME_SOCKET_CONNET";
  static constexpr std::string_view GAME_SOCKET_RECONNET = "ComEvent::GAME_SOCKET_RECONNET";
  static constexpr std::string_view GAME_SOCKET_QUITGAME = "ComEvent::GAME_SOCKET_QUITGAME";
  static constexpr std::string_view GAME_SOCKET_SEND_MESSAGE = "ComEvent::GAME_SOCKET_SEND_MESSAGE";
  static constexpr std::string_view GAME_SOCKET_RECIVE_MESSAGE = "ComEvent::GAME_SOCKET_RECIVE_MESSAGE";
  static constexpr std::string_view GAME_SOCKET_DISCONNET = "ComEvent::GAME_SOCKET_DISCONNET";
  static constexpr std::string_view GAME_ENTER_TEXAS = "ComEvent::GAME_ENTER_TEXAS";
  static constexpr std::string_view GAME_SOCKET_SEND_PKEY = "ComEvent::GAME_SOCKET_SEND_PKEY";
  static constexpr std::string_view SEND_CURR_GAME_UPDATE_NUM = "ComEvent::SEND_CURR_GAME_UPDATE_NUM";
  static constexpr std::string_view START_UPDATE_HALL_GAME = "ComEvent::START_UPDATE_HALL_GAME";
  static constexpr std::string_view GET_BACC_GAME_UPDATE_NUM = "ComEvent::GET_BACC_GAME_UPDATE_NUM";
  static constexpr std::string_view RECIVE_BACC_GAME_UPDATE_NUM = "ComEvent::RECIVE_BACC_GAME_UPDATE_NUM";
  static constexpr std::string_view START_UPDATE_BACC_GAME = "ComEvent::START_UPDATE_BACC_GAME";
  static constexpr std::string_view UPDATE_BACC_GAME_UPDATE_PROGRESS = "ComEvent::UPDATE_BACC_GAME_UPDATE_PROGRESS";
  static constexpr std::string_view UPDATE_BACC_GAME_UPDATE_TOTAL_PROGRESS = "ComEvent::UPDATE_BACC_GAME_UPDATE_TOTAL_PROGRESS";
  static constexpr std::string_view GET_ROU_GAME_UPDATE_NUM = "ComEvent::GET_ROU_GAME_UPDATE_NUM";
  static constexpr std::string_view RECIVE_ROU_GAME_UPDATE_NUM = "ComEvent::RECIVE_ROU_GAME_UPDATE_NUM";
  static constexpr std::string_view START_UPDATE_ROU_GAME = "ComEvent::START_UPDATE_ROU_GAME";
  static constexpr std::string_view UPDATE_ROU_GAME_UPDATE_PROGRESS = "ComEvent::UPDATE_ROU_GAME_UPDATE_PROGRESS";
  static constexpr std::string_view UPDATE_ROU_GAME_UPDATE_TOTAL_PROGRESS = "ComEvent::UPDATE_ROU_GAME_UPDATE_TOTAL_PROGRESS";
  static constexpr std::string_view UNINSTALL_BACC = "ComEvent::UNINSTALL_BACC";
  static constexpr std::string_view UPDATE_HALL_GAME_UPDATE_PROGRESS = "ComEvent::UPDATE_HALL_GAME_UPDATE_PROGRESS";
  static constexpr std::string_view UPDATE_HALL_GAME_UPDATE_TOTAL_PROGRESS = "ComEvent::UPDATE_HALL_GAME_UPDATE_TOTAL_PROGRESS";
  static constexpr std::string_view UPDATE_HALL_LOGINACOUNT = "ComEvent::UPDATE_HALL_LOGINACOUNT";
  static constexpr std::string_view STARTCHECKLUAUPDATE = "ComEvent::STARTCHECKLUAUPDATE";
  static constexpr std::string_view INITGAMEHELP = "ComEvent::INITGAMEHELP";
  static constexpr std::string_view RESET_PLAYERINFO = "ComEvent::RESET_PLAYERINFO";
  static constexpr std::string_view SHOW_SHOPPANEL = "ComEvent::SHOW_SHOPPANEL";
  static constexpr std::string_view GAME_CHAT_CONNECTSOCKET = "ComEvent::GAME_CHAT_CONNECTSOCKET";
  static constexpr std::string_view GAME_CHAT_SENDCHATLOGIN = "ComEvent::GAME_CHAT_SENDCHATLOGIN";
  static constexpr std::string_view GAME_CHAT_SENDSOCKET_DISCONNECT = "ComEvent::GAME_CHAT_SENDSOCKET_DISCONNECT";
  static constexpr std::string_view GAME_CHAT_LUA_RECEIVE_DATA = "ComEvent::GAME_CHAT_LUA_RECEIVE_DATA";
  static constexpr std::string_view GAME_CHAT_LUA_SEND_DATA = "ComEvent::GAME_CHAT_LUA_SEND_DATA";
  static constexpr std::string_view GAME_CHAT_RECEIVE_DATA = "ComEvent::GAME_CHAT_RECEIVE_DATA";
  static constexpr std::string_view GAME_CHAT_CHANGE_INFO_DATA = "ComEvent::GAME_CHAT_CHANGE_INFO_DATA";
  // Deliberately the RECEIVE text (see above).
  static constexpr std::string_view GAME_CHAT_SEND_PRIVATE = "ComEvent::GAME_CHAT_RECEIVE_PRIVATE";
  static constexpr std::string_view GAME_CHAT_SEND_PUBLIC = "ComEvent::GAME_CHAT_SEND_PUBLIC";

  // Every constant as (name, value), in declaration order, so the script
  // binding can expose each as a static member.
  static const std::vector<std::pair<std::string_view, std::string_view>>& All();
};
