#pragma once

#include <string>

#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

// An older set of the blackjack table's web addresses and its friend-record
// key map. Nothing in the client reads them. The two bases are deployment
// settings, read from the environment once at start-up:
// PALVRENCO_LEGACY_HTTP_SERVER (the legacy web server) and
// PALVRENCO_LEGACY_CDN_SERVER (its content server), each a base address
// without a trailing "/", by default the local sample server.
class BJConfigs {
  PLATFORM_CLASS_NAME("BJConfigs")

 public:
  static constexpr const char* kDefaultHttpServer = "http://127.0.0.1:18080";
  static constexpr const char* kDefaultCdnServer = "http://127.0.0.1:18080";

  BJConfigs() = delete;

  static const std::string HttpServerUrl;
  static const std::string HttpServerQQUrl;
  static const std::string HttpServerSinaWeiBoUrl;
  static const std::string HttpServerAvatarUrl1;
  static const std::string HttpServerAvatarUrl;
  static const std::string HttpServerAvatarUrlUid;
  static const std::string UserInfo;
  static const std::string downloadURL;
  static const std::string CdnServer;
  static const std::string version;
  static const std::string devicetype;
  // Friend-record key -> member name ("headImageUrl" -> "avatar").
  static const platform::ValueDict FRIEND;
};
