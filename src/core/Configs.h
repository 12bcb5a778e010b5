#pragma once

#include "platform/runtime/HostObject.h"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Resources.h"
#include "platform/runtime/Value.h"

// The client's configuration: switches, the entry script's name, the app
// identifier and saved-settings prefix, the server bases and the URLs derived
// from them, the version, device type and package id filled in at start-up,
// and the friend-field key map. Every field is plain state that the scripts
// read and write; nothing here checks what they store. Main thread only.
//
// The server bases are deployment settings. Their built-in values point at
// the local sample servers and can be replaced at start by the environment:
// PALVRENCO_HTTP_SERVER (main web server), PALVRENCO_CHECKVER_SERVER
// (version check), PALVRENCO_WEBGAME_SERVER (the web-game server) and
// PALVRENCO_CDN_SERVER (content server), each a base address such as
// "http://host:port" without a trailing "/", read once when the fields are
// initialised. The derived URLs are computed when they are set and do not
// follow later changes of HttpServerUrl.
class Configs {
  PLATFORM_CLASS_NAME("Configs")

 public:
  Configs() = delete;

  static constexpr const char* kDefaultHttpServer = "http://127.0.0.1:18080";
  static constexpr const char* kDefaultCheckverServer = "http://127.0.0.1:18080";
  static constexpr const char* kDefaultWebGameServer = "http://127.0.0.1:18080";
  static constexpr const char* kDefaultCdnServer = "http://127.0.0.1:18080";

  static bool DebugMode;
  static bool DefaultUseLang;
  static std::string mainLua;
  static int TimerInterval;
  static int GameFrameRate;
  static std::optional<std::vector<platform::TextAsset>> luaScripts;
  static std::string UserId;
  static std::string AppName;
  // AppName + "_" as it was at initialisation.
  static std::string AppPrefix;
  static std::string ResDirectory;
  static std::string WebUrl;
  static std::string SocketAddress;
  static int SocketPort;
  static std::string HttpServerUrl;
  static std::string CheckverUrl;
  static std::string IAPListUrl;
  static std::string LoginGuestUrl;
  static std::string LoginFacebookUrl;
  static std::string LoginRegUrl;
  static std::string VornoUrl;
  static std::string HttpServerQQUrl;
  static std::string HttpServerSinaWeiBoUrl;
  static std::string HttpServerAvatarUrl1;
  static std::string HttpServerAvatarUrl;
  static std::string HttpServerAvatarUrlUid;
  static std::string CdnServer;
  static std::string UserInfo;
  static std::string version;
  static std::optional<std::string> devicetype;
  static std::optional<std::string> bundleid;
  static std::optional<std::string> downloadURL;
  static int GAME_ID;
  // Friend-record property name -> the server's JSON key, in this order.
  static platform::ValueDict FRIEND;
  // The map FRIEND starts as, made afresh (the blackjack records keep their own copy).
  static platform::ValueDict FriendKeyMap();

  // The saved setting "vornoaccesstoken" (empty when absent); the only value
  // here that outlives the process.
  static std::string vornoAccess_token();
  static void set_vornoAccess_token(std::string_view text);

  // Debuger.isOpenDebug := _isShowdebug; the second flag is ignored.
  static void ContralLogShow(bool _isShowdebug, bool _isShowlualoger);
  // HttpServerUrl back to its built-in value, and the URLs derived from it
  // (QQ, Weibo, the three avatar URLs, UserInfo) recomputed. onLine is ignored.
  static void ChangeLocalOrLine(int onLine);

  // The deployment's main web server base: what HttpServerUrl starts as and
  // what ChangeLocalOrLine restores.
  static const std::string& BuiltInHttpServerUrl();
};
