#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/UnsetText.h"
#include "model/ModelClasses.h"
#include "model/RecordProperty.h"
#include "model/UserData.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

namespace {

using platform::Value;
using platform::AssignText;
using platform::TextOrNil;

Value PayTable() {
  platform::ValueDict table;
  for (const auto& [key, info] : UserData::payinfos) table.Set(key, Value(info));
  return Value(std::move(table));
}

void SetPayTable(const platform::ValueDict& table) {
  UserData::payinfos.clear();
  for (const auto& [key, value] : table) {
    if (auto info = value.AsObject<UserData::LocalPayInfo>()) UserData::payinfos.emplace(key, std::move(info));
  }
}

}  // namespace

void DeclareUserData(platform::ClassRegistry& registry) {
  using LoginType = UserData::LoginType;
  using LocalPayInfo = UserData::LocalPayInfo;
  using platform::TextGetter;
  using platform::TextSetter;
  platform::ClassBuilder<LoginType>("UserData.LoginType")
      .Enum("NONE", LoginType::NONE)
      .Enum("FACEBOOK", LoginType::FACEBOOK)
      .Enum("GUEST", LoginType::GUEST)
      .Enum("SINA", LoginType::SINA)
      .Enum("QQ", LoginType::QQ)
      .Enum("DererOzod", LoginType::DererOzod)
      .Register(registry);
  platform::ClassBuilder<LocalPayInfo>()
      .Constructor<>()
      .Property("paykey", TextGetter(&LocalPayInfo::paykey), TextSetter(&LocalPayInfo::paykey))
      .Property("price", TextGetter(&LocalPayInfo::price), TextSetter(&LocalPayInfo::price))
      .Property("productid", TextGetter(&LocalPayInfo::productid), TextSetter(&LocalPayInfo::productid))
      .Property("symbol", TextGetter(&LocalPayInfo::symbol), TextSetter(&LocalPayInfo::symbol))
      .Register(registry);
  platform::ClassBuilder<UserData>()
      .StaticProperty(
          "configs", [] { return UserData::configs; },
          [](const Value& v) { UserData::configs = model::TableArgument(v, "UserData.configs"); })
      .StaticProperty(
          "name", [] { return TextOrNil(UserData::name); }, [](const Value& v) { AssignText(UserData::name, v); })
      .StaticProperty(
          "username", [] { return TextOrNil(UserData::username); },
          [](const Value& v) { AssignText(UserData::username, v); })
      .StaticProperty(
          "param", [] { return TextOrNil(UserData::param); }, [](const Value& v) { AssignText(UserData::param, v); })
      .StaticProperty(
          "sessionKey", [] { return TextOrNil(UserData::sessionKey); },
          [](const Value& v) { AssignText(UserData::sessionKey, v); })
      .StaticField("gold", &UserData::gold)
      .StaticProperty(
          "sex", [] { return TextOrNil(UserData::sex); }, [](const Value& v) { AssignText(UserData::sex, v); })
      .StaticProperty(
          "pkey", [] { return TextOrNil(UserData::pkey); }, [](const Value& v) { AssignText(UserData::pkey, v); })
      .StaticProperty(
          "sysboard", [] { return TextOrNil(UserData::sysboard); },
          [](const Value& v) { AssignText(UserData::sysboard, v); })
      .StaticField("offline", &UserData::offline)
      .StaticProperty(
          "shortpkey", [] { return TextOrNil(UserData::shortpkey); },
          [](const Value& v) { AssignText(UserData::shortpkey, v); })
      .StaticField("newplayer", &UserData::newplayer)
      .StaticField("new_user_login", &UserData::new_user_login)
      .StaticProperty(
          "TableP_login_HT", [] { return UserData::TableP_login_HT; },
          [](const Value& v) { UserData::TableP_login_HT = model::TableArgument(v, "UserData.TableP_login_HT"); })
      .StaticField("VornoRestKey", &UserData::VornoRestKey)
      .StaticField("itemsArrayList", &UserData::itemsArrayList)
      .StaticProperty("payinfos", &PayTable, &SetPayTable)
      .StaticProperty("loginType", &UserData::loginType, &UserData::set_loginType)
      .Static("clearLoginInfo", &UserData::clearLoginInfo)
      // A script's nil, like "", is no reply at all.
      .Static("analyzeLoginInfo",
              [](const std::optional<std::string>& reply) { UserData::analyzeLoginInfo(reply.value_or("")); })
      .Static("analyzeUserInfo", &UserData::analyzeUserInfo)
      .Static("analyzeItems", &UserData::analyzeItems)
      .Static("handleServerXML", &UserData::handleServerXML)
      .Static("getDererozodUrl", &UserData::getDererozodUrl)
      .Static("access_token", &UserData::access_token)
      .Static("getAppPayInfoList", &UserData::getAppPayInfoList)
      .Static("LockAccountCommentUrl", &UserData::LockAccountCommentUrl)
      .Static("LuaCallExtern", &UserData::LuaCallExtern)
      .Static("FlatJson_Encode", &UserData::FlatJson_Encode)
      .Static("GetStringLength", &UserData::GetStringLength)
      .Static("IsNumber", &UserData::IsNumber)
      .Static("SetNDataPack", &UserData::SetNDataPack)
      .Static("GetTexture2D", &UserData::GetTexture2D)
      .Static("SetChatServices", &UserData::SetChatServices)
      .Static("SetRoomServices", &UserData::SetRoomServices)
      .Register(registry);
}

}  // namespace Lbind
