#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/GameItemInfo.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

// The static session of the signed-in user: the fields of the login reply, a
// few free fields the scripts fill, the shop items, the pay table and the
// login kind, and the utility operations the scripts call (the reply readers,
// the maker-account login URL, the help page, native calls with a script
// callback, JSON encoding, text tests, the chat-pack maker, the server-list
// setters). Texts that start unset read as nil. Readers report bad input to
// their caller as an error. Main thread only.
class UserData {
  PLATFORM_CLASS_NAME("UserData")

 public:
  UserData() = delete;

  // The login kinds; a kind's name is also used as text.
  enum class LoginType { NONE = 0, FACEBOOK = 1, GUEST = 2, SINA = 3, QQ = 4, DererOzod = 5 };

  // One entry of the pay table: four texts.
  class LocalPayInfo : public platform::HostObject {
    PLATFORM_CLASS("UserData.LocalPayInfo")

   public:
    std::optional<std::string> paykey;
    std::optional<std::string> price;
    std::optional<std::string> productid;
    std::optional<std::string> symbol;
  };

  // A free table for the scripts (a string-keyed table, or none).
  static platform::Value configs;
  static std::optional<std::string> name;
  static std::optional<std::string> username;
  // The login screen appends it to the web server's base for its configuration request.
  static std::optional<std::string> param;
  // Sent as "sk" in the shell's web requests. Never logged.
  static std::optional<std::string> sessionKey;
  static std::int64_t gold;
  static std::optional<std::string> sex;
  static std::optional<std::string> pkey;
  static std::optional<std::string> sysboard;
  static bool offline;
  // The chat login data: a JSON object text with "nn" (URL-escaped nickname),
  // "uid", "un" (user name) and "key" (chat login key).
  static std::optional<std::string> shortpkey;
  static std::int32_t newplayer;
  // 0 makes handleServerXML ask for the push message.
  static std::int32_t new_user_login;
  // The login reply's "turn_plate" object, or none.
  static platform::Value TableP_login_HT;
  // The signing key of the maker-account login URL, from the settings.
  static std::string VornoRestKey;
  static std::vector<std::shared_ptr<GameItemInfo>> itemsArrayList;
  // Nothing in the host fills or reads it.
  static std::map<std::string, std::shared_ptr<LocalPayInfo>> payinfos;

  // The saved setting "logintype" (NONE when absent). Set logs
  // "loginType---" + the kind's name, then saves the kind's number.
  static LoginType loginType();
  static void set_loginType(LoginType kind);
  // "NONE", "GUEST", ...; another number as its decimal text.
  static std::string LoginTypeName(LoginType kind);

  // Resets the fields of a signed-in session; sessionKey, newplayer,
  // new_user_login, TableP_login_HT, VornoRestKey, the pay table and the saved
  // login kind stay.
  static void clearLoginInfo();
  // Reads the login reply. An empty text does nothing. The reply is read whole
  // before anything is assigned, so a reply that fails part-way leaves the
  // session as it was; a reply without "cdnserver" or "appserver" keeps the
  // content and web server bases it had. The session key is never logged.
  static void analyzeLoginInfo(std::string_view reply);
  // username := text of "username" of the JSON object text.
  static void analyzeUserInfo(std::string_view reply);
  // Appends one shop item per JSON object of the list (other elements are
  // skipped); the list is not emptied first.
  static void analyzeItems(const platform::Value& list);
  // Registers the push alias (the player's uid) and tags (text-table language,
  // login kind, version); asks for the push message when new_user_login is 0.
  static void handleServerXML(std::string_view ignored);
  // The maker-account login URL: Configs.VornoUrl + "/api/user/login?" + the
  // signed parameters {email, password}. It carries the password, so it is
  // never logged; its base must be https unless the settings allow another.
  static std::string getDererozodUrl(std::string_view mail, std::string_view password);
  // Configs.vornoAccess_token when isVorno, else the empty text.
  static std::string access_token(bool isVorno);
  static void getAppPayInfoList() {}
  // Opens the help and feedback page of a locked account in the host's web
  // view; the uid and the nickname are URL-escaped.
  static void LockAccountCommentUrl(std::string_view uid, std::string_view nickname);
  // Sends a native command; its one reply is handed to fn (a script function)
  // as text, or dropped when fn is nil.
  static void LuaCallExtern(int command, const std::string& data, const platform::Value& fn);
  // The JSON text of the value; nil for nil and for a value JSON cannot hold
  // (host objects, functions, numbers that are not finite).
  static platform::Value FlatJson_Encode(const platform::Value& value);
  // Display length: each UTF-16 unit counts 1, U+4E00 to U+9FBB count 2. A nil text fails.
  static std::int32_t GetStringLength(const platform::Value& text);
  // One or more ASCII digits and nothing else. A nil text fails.
  static bool IsNumber(const platform::Value& text);
  // A new chat frame with this type, result 0 and the record as body.
  static platform::Value SetNDataPack(int command, const platform::Value& body);
  // The value as a texture: nil for nil; anything but a texture fails.
  static platform::Value GetTexture2D(const platform::Value& value);
  // Replace RoomData.chatServices and RoomData.roomServices.
  static void SetChatServices(std::string_view json);
  static void SetRoomServices(std::string_view json);
};
