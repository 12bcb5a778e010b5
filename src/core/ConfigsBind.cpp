#include <optional>
#include <string>
#include <vector>

#include "core/Configs.h"
#include "core/CoreClasses.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/HeldTable.h"
#include "platform/runtime/UnsetText.h"

namespace Lbind {

namespace {

using platform::Value;

// A text resource as the scripts see it: {name = ..., text = ...}.
Value ScriptsValue() {
  if (!Configs::luaScripts) return {};
  platform::ValueList list;
  for (const platform::TextAsset& asset : *Configs::luaScripts) {
    platform::ValueDict entry;
    entry.Set("name", Value(asset.name));
    entry.Set("text", Value(asset.bytes));
    list.emplace_back(std::move(entry));
  }
  return Value(std::move(list));
}

// A list of such records, or of plain texts (unnamed resources).
void SetScripts(const Value& value) {
  if (value.IsNull()) {
    Configs::luaScripts.reset();
    return;
  }
  std::vector<platform::TextAsset> assets;
  if (const auto list = platform::HostForm(value).AsList()) {
    for (const Value& item : *list) {
      platform::TextAsset asset;
      if (const auto entry = item.AsDict()) {
        asset.name = entry->Get("name").ToString();
        asset.bytes = entry->Get("text").ToString();
      } else {
        asset.bytes = item.ToString();
      }
      assets.push_back(std::move(asset));
    }
  }
  Configs::luaScripts = std::move(assets);
}

}  // namespace

// Every field readable and writable; the optional ones read as nil when unset.
void DeclareConfigs(platform::ClassRegistry& registry) {
  platform::ClassBuilder<Configs>()
      .StaticField("DebugMode", &Configs::DebugMode)
      .StaticField("DefaultUseLang", &Configs::DefaultUseLang)
      .StaticField("mainLua", &Configs::mainLua)
      .StaticField("TimerInterval", &Configs::TimerInterval)
      .StaticField("GameFrameRate", &Configs::GameFrameRate)
      .StaticProperty("luaScripts", &ScriptsValue, &SetScripts)
      .StaticField("UserId", &Configs::UserId)
      .StaticField("AppName", &Configs::AppName)
      .StaticField("AppPrefix", &Configs::AppPrefix)
      .StaticField("ResDirectory", &Configs::ResDirectory)
      .StaticField("WebUrl", &Configs::WebUrl)
      .StaticField("SocketAddress", &Configs::SocketAddress)
      .StaticField("SocketPort", &Configs::SocketPort)
      .StaticField("HttpServerUrl", &Configs::HttpServerUrl)
      .StaticField("CheckverUrl", &Configs::CheckverUrl)
      .StaticField("IAPListUrl", &Configs::IAPListUrl)
      .StaticField("LoginGuestUrl", &Configs::LoginGuestUrl)
      .StaticField("LoginFacebookUrl", &Configs::LoginFacebookUrl)
      .StaticField("LoginRegUrl", &Configs::LoginRegUrl)
      .StaticField("VornoUrl", &Configs::VornoUrl)
      .StaticField("HttpServerQQUrl", &Configs::HttpServerQQUrl)
      .StaticField("HttpServerSinaWeiBoUrl", &Configs::HttpServerSinaWeiBoUrl)
      .StaticField("HttpServerAvatarUrl1", &Configs::HttpServerAvatarUrl1)
      .StaticField("HttpServerAvatarUrl", &Configs::HttpServerAvatarUrl)
      .StaticField("HttpServerAvatarUrlUid", &Configs::HttpServerAvatarUrlUid)
      .StaticField("CdnServer", &Configs::CdnServer)
      .StaticField("UserInfo", &Configs::UserInfo)
      .StaticField("version", &Configs::version)
      .StaticProperty(
          "devicetype", [] { return platform::TextOrNil(Configs::devicetype); },
          [](const Value& v) { platform::AssignText(Configs::devicetype, v); })
      .StaticProperty(
          "bundleid", [] { return platform::TextOrNil(Configs::bundleid); },
          [](const Value& v) { platform::AssignText(Configs::bundleid, v); })
      .StaticProperty(
          "downloadURL", [] { return platform::TextOrNil(Configs::downloadURL); },
          [](const Value& v) { platform::AssignText(Configs::downloadURL, v); })
      .StaticField("GAME_ID", &Configs::GAME_ID)
      .StaticField("FRIEND", &Configs::FRIEND)
      .StaticProperty("vornoAccess_token", &Configs::vornoAccess_token, &Configs::set_vornoAccess_token)
      .Static("ContralLogShow", &Configs::ContralLogShow)
      .Static("ChangeLocalOrLine", &Configs::ChangeLocalOrLine)
      .Register(registry);
}

}  // namespace Lbind
