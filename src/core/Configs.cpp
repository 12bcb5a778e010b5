#include "core/Configs.h"

#include <cstdlib>

#include "core/Debuger.h"
#include "platform/storage/Settings.h"

namespace {

constexpr const char* kAccessTokenKey = "vornoaccesstoken";

std::string Deployment(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? std::string(value) : std::string(fallback);
}

const std::string& CheckverServer() {
  static const std::string base = Deployment("PALVRENCO_CHECKVER_SERVER", Configs::kDefaultCheckverServer);
  return base;
}

const std::string& WebGameServer() {
  static const std::string base = Deployment("PALVRENCO_WEBGAME_SERVER", Configs::kDefaultWebGameServer);
  return base;
}

const std::string& CdnServerBase() {
  static const std::string base = Deployment("PALVRENCO_CDN_SERVER", Configs::kDefaultCdnServer);
  return base;
}

platform::ValueDict FriendKeys() {
  static constexpr const char* kPairs[][2] = {
      {"logindate", "logindate"},
      {"seatNum", "seatNum"},
      {"headImageUrl", "avatar"},
      {"username", "username"},
      {"name", "nickname"},
      {"uid", "uid"},
      {"pid", "pid"},
      {"sex", "gender"},
      {"chip", "golds"},
      {"friendsbonus", "friendsbonus"},
      {"chipRank", "chipRank"},
      {"exps", "exps"},
      {"rank", "rank"},
      {"level", "level"},
      {"levelRank", "levelRank"},
      {"vip", "vip"},
      {"usercp", "usercp"},
      {"roomid", "roomid"},
      {"tableid", "tableid"},
      {"friendsbonus_send", "friendsbonus_send"},
      {"homeurl", "homeurl"},
  };
  platform::ValueDict keys;
  for (const auto& [property, jsonKey] : kPairs) keys.Set(property, jsonKey);
  return keys;
}

}  // namespace

const std::string& Configs::BuiltInHttpServerUrl() {
  static const std::string base = Deployment("PALVRENCO_HTTP_SERVER", kDefaultHttpServer);
  return base;
}

// Defined in declaration order: later initialisers read earlier fields.
bool Configs::DebugMode = true;
bool Configs::DefaultUseLang = true;
std::string Configs::mainLua = "game";
int Configs::TimerInterval = 1;
int Configs::GameFrameRate = 90;
std::optional<std::vector<platform::TextAsset>> Configs::luaScripts;
std::string Configs::UserId;
std::string Configs::AppName = "palvrenco";
std::string Configs::AppPrefix = Configs::AppName + "_";
std::string Configs::ResDirectory = "game/";
std::string Configs::WebUrl;
std::string Configs::SocketAddress;
int Configs::SocketPort = 0;
std::string Configs::HttpServerUrl = Configs::BuiltInHttpServerUrl();
std::string Configs::CheckverUrl = CheckverServer() + "/download/checkver.php";
std::string Configs::IAPListUrl = Configs::CheckverUrl;
std::string Configs::LoginGuestUrl = Configs::CheckverUrl;
std::string Configs::LoginFacebookUrl = Configs::CheckverUrl;
std::string Configs::LoginRegUrl = Configs::CheckverUrl;
std::string Configs::VornoUrl = WebGameServer();
std::string Configs::HttpServerQQUrl = Configs::HttpServerUrl + "/tencent/mobile/mobile.php?";
std::string Configs::HttpServerSinaWeiBoUrl = Configs::HttpServerUrl + "/weibo/mobile.php?";
std::string Configs::HttpServerAvatarUrl1 = Configs::HttpServerUrl + "/main/avatar.php?id=";
std::string Configs::HttpServerAvatarUrl = Configs::HttpServerUrl + "/main/avataragent.php?id=";
std::string Configs::HttpServerAvatarUrlUid = Configs::HttpServerUrl + "/main/avatar.php?uid=";
std::string Configs::CdnServer = CdnServerBase() + "/bj";
std::string Configs::UserInfo = Configs::HttpServerUrl + "/main/personal.php";
std::string Configs::version = "2.5.0";
std::optional<std::string> Configs::devicetype;
std::optional<std::string> Configs::bundleid;
std::optional<std::string> Configs::downloadURL;
int Configs::GAME_ID = 9;
platform::ValueDict Configs::FRIEND = FriendKeys();

platform::ValueDict Configs::FriendKeyMap() { return FriendKeys(); }

std::string Configs::vornoAccess_token() { return platform::Settings::Current().GetString(kAccessTokenKey, ""); }

void Configs::set_vornoAccess_token(std::string_view text) {
  platform::Settings::Current().SetString(kAccessTokenKey, text);
}

void Configs::ContralLogShow(bool _isShowdebug, bool /*_isShowlualoger*/) { Debuger::isOpenDebug = _isShowdebug; }

void Configs::ChangeLocalOrLine(int /*onLine*/) {
  HttpServerUrl = BuiltInHttpServerUrl();
  HttpServerQQUrl = HttpServerUrl + "/tencent/mobile/mobile.php?";
  HttpServerSinaWeiBoUrl = HttpServerUrl + "/weibo/mobile.php?";
  HttpServerAvatarUrl1 = HttpServerUrl + "/main/avatar.php?id=";
  HttpServerAvatarUrl = HttpServerUrl + "/main/avataragent.php?id=";
  HttpServerAvatarUrlUid = HttpServerUrl + "/main/avatar.php?uid=";
  UserInfo = HttpServerUrl + "/main/personal.php";
}
