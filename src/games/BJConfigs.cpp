#include "games/BJConfigs.h"

#include <cstdlib>

#include "core/Configs.h"

namespace {

std::string Deployment(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? std::string(value) : std::string(fallback);
}

const std::string& LegacyBase() {
  static const std::string base = Deployment("PALVRENCO_LEGACY_HTTP_SERVER", BJConfigs::kDefaultHttpServer);
  return base;
}

}  // namespace

const std::string BJConfigs::HttpServerUrl = LegacyBase();
const std::string BJConfigs::HttpServerQQUrl = LegacyBase() + "/tqq/mobile.php?";
const std::string BJConfigs::HttpServerSinaWeiBoUrl = LegacyBase() + "/weibo/mobile.php?";
const std::string BJConfigs::HttpServerAvatarUrl1 = LegacyBase() + "/main/avatar.php?id=";
const std::string BJConfigs::HttpServerAvatarUrl = LegacyBase() + "/main/avataragent.php?id=";
const std::string BJConfigs::HttpServerAvatarUrlUid = LegacyBase() + "/main/avatar.php?uid=";
const std::string BJConfigs::UserInfo = LegacyBase() + "/main/personal.php";
const std::string BJConfigs::downloadURL = LegacyBase() + "/mobile/download/android.php";
const std::string BJConfigs::CdnServer = Deployment("PALVRENCO_LEGACY_CDN_SERVER", BJConfigs::kDefaultCdnServer);
const std::string BJConfigs::version = "1.1";
const std::string BJConfigs::devicetype = "android";
const platform::ValueDict BJConfigs::FRIEND = Configs::FriendKeyMap();
