#include "model/UserData.h"

#include <array>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include <utf8cpp/utf8.h>

#include "core/Configs.h"
#include "core/DataUtil.h"
#include "core/Debuger.h"
#include "core/StringTools.h"
#include "model/HallInfo.h"
#include "model/JsonValues.h"
#include "model/LayerLinks.h"
#include "model/RoomData.h"
#include "model/SessionSettings.h"
#include "platform/engine/Random.h"
#include "platform/host/AndroidHost.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/HeldTable.h"
#include "platform/runtime/ValueJson.h"
#include "platform/storage/Settings.h"

namespace {

using platform::Value;
namespace json = model::json;

constexpr const char* kLoginTypeKey = "logintype";

// Whether JSON can hold the value: no host objects or functions, finite numbers,
// and nesting no deeper than the JSON reader accepts.
bool Representable(const Value& value, int depth = 0) {
  if (depth > 128) return false;
  switch (value.type()) {
    case Value::Type::Object:
    case Value::Type::Callable: return value.IsNull();
    case Value::Type::Float:
    case Value::Type::Double: return std::isfinite(value.AsDouble());
    case Value::Type::List:
      for (const Value& item : *value.AsList()) {
        if (!Representable(item, depth + 1)) return false;
      }
      return true;
    case Value::Type::Dict:
      for (const auto& entry : *value.AsDict()) {
        if (!Representable(entry.second, depth + 1)) return false;
      }
      return true;
    default: return true;
  }
}

const std::string& RequiredText(const Value& text, const char* operation) {
  if (text.IsNull()) throw std::invalid_argument(std::string(operation) + ": the text is nil");
  if (!text.IsText()) throw std::invalid_argument(std::string(operation) + ": a text is required");
  return text.AsText();
}

bool StartsWithHttps(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() < kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    const char c = url[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i]) return false;
  }
  return true;
}

// A server base from the login reply: kept as it was when the key is absent,
// null or empty.
void TakeBase(const platform::ValueDict& reply, std::string_view key, std::optional<std::string>& into) {
  const Value value = json::Member(reply, key);
  if (value.IsNull()) return;
  std::string text = json::TextOf(value);
  if (!text.empty()) into = std::move(text);
}

}  // namespace

Value UserData::configs;
std::optional<std::string> UserData::name;
std::optional<std::string> UserData::username;
std::optional<std::string> UserData::param;
std::optional<std::string> UserData::sessionKey;
std::int64_t UserData::gold = 0;
std::optional<std::string> UserData::sex;
std::optional<std::string> UserData::pkey;
std::optional<std::string> UserData::sysboard;
bool UserData::offline = false;
std::optional<std::string> UserData::shortpkey;
std::int32_t UserData::newplayer = 0;
std::int32_t UserData::new_user_login = 0;
Value UserData::TableP_login_HT;
std::string UserData::VornoRestKey = SessionSettings::RestKey();
std::vector<std::shared_ptr<GameItemInfo>> UserData::itemsArrayList;
std::map<std::string, std::shared_ptr<UserData::LocalPayInfo>> UserData::payinfos;

UserData::LoginType UserData::loginType() {
  return static_cast<LoginType>(platform::Settings::Current().GetInt(kLoginTypeKey, 0));
}

void UserData::set_loginType(LoginType kind) {
  Debuger::Log(Value("loginType---" + LoginTypeName(kind)));
  platform::Settings::Current().SetInt(kLoginTypeKey, static_cast<int>(kind));
}

std::string UserData::LoginTypeName(LoginType kind) {
  switch (kind) {
    case LoginType::NONE: return "NONE";
    case LoginType::FACEBOOK: return "FACEBOOK";
    case LoginType::GUEST: return "GUEST";
    case LoginType::SINA: return "SINA";
    case LoginType::QQ: return "QQ";
    case LoginType::DererOzod: return "DererOzod";
  }
  return std::to_string(static_cast<int>(kind));
}

void UserData::clearLoginInfo() {
  configs = Value();
  name.reset();
  username.reset();
  param.reset();
  sex.reset();
  pkey.reset();
  sysboard.reset();
  shortpkey.reset();
  gold = 0;
  offline = false;
  itemsArrayList = {};
}

void UserData::analyzeLoginInfo(std::string_view reply) {
  if (reply.empty()) return;
  const std::optional<Value> decoded = json::Decode(reply);
  if (!decoded) throw json::JsonValueError("UserData.analyzeLoginInfo: the reply is not JSON");
  Debuger::log(Value("analyzeLoginInfo"));
  const std::shared_ptr<platform::ValueDict> object = decoded->AsDict();
  if (!object) throw json::JsonValueError("UserData.analyzeLoginInfo: the reply is not a JSON object");

  // Everything is read before anything is assigned.
  std::string newName = json::TextOf(json::Member(*object, "name"));
  std::string newSessionKey = json::TextOf(json::Member(*object, "sessionKey"));
  std::string newParam = json::TextOf(json::Member(*object, "param"));
  std::string newSex = json::TextOf(json::Member(*object, "sex"));
  const std::int64_t newGold = json::ParsedText(json::Member(*object, "golds"), 64, "golds");
  const auto newPlayer = static_cast<std::int32_t>(json::ParsedText(json::Member(*object, "newplayer"), 32, "newplayer"));
  std::optional<std::string> cdnServer;
  std::optional<std::string> appServer;
  TakeBase(*object, "cdnserver", cdnServer);
  TakeBase(*object, "appserver", appServer);
  const auto newUserLogin =
      static_cast<std::int32_t>(json::IntegerOf(json::Member(*object, "new_user_login"), 32, "new_user_login"));
  const Value turnPlate = json::Member(*object, "turn_plate");
  if (!turnPlate.IsNull() && !turnPlate.IsDict()) {
    throw json::JsonValueError("UserData.analyzeLoginInfo: \"turn_plate\" is not a JSON object");
  }

  name = std::move(newName);
  sessionKey = std::move(newSessionKey);
  param = std::move(newParam);
  sex = std::move(newSex);
  gold = newGold;
  newplayer = newPlayer;
  if (cdnServer) Configs::CdnServer = *cdnServer;
  if (appServer) Configs::HttpServerUrl = *appServer;
  new_user_login = newUserLogin;
  TableP_login_HT = turnPlate;
  Debuger::log(Value("Login Infos:\nName:" + *name + "\nParam:" + *param + "\nSex:" + *sex +
                     "\nGold:" + std::to_string(gold)));
}

void UserData::analyzeUserInfo(std::string_view reply) {
  const std::optional<Value> decoded = json::Decode(reply);
  const std::shared_ptr<platform::ValueDict> object = decoded ? decoded->AsDict() : nullptr;
  if (!object) throw json::JsonValueError("UserData.analyzeUserInfo: the reply is not a JSON object");
  username = json::TextOf(json::Member(*object, "username"));
}

void UserData::analyzeItems(const Value& list) {
  if (list.IsNull()) return;
  const std::shared_ptr<platform::ValueList> items = platform::HostList(list);
  if (!items) throw std::invalid_argument("UserData.analyzeItems: a list is required");
  for (const Value& element : *items) {
    const std::shared_ptr<platform::ValueDict> object = element.AsDict();
    if (!object) continue;
    auto item = std::make_shared<GameItemInfo>();
    const auto integer = [&object](std::string_view key) {
      return static_cast<std::int32_t>(json::IntegerOf(json::Member(*object, key), 32, key));
    };
    item->name = json::TextOf(json::Member(*object, "name"));
    item->pid = integer("pid");
    item->stonePrice = integer("pstones");
    item->chipPrice = integer("pchips");
    item->purpose = json::TextOf(json::Member(*object, "purpose"));
    item->bonuscharms = integer("bonuscharms");
    item->bonuschips = integer("bonuschips");
    item->checkType();
    itemsArrayList.push_back(std::move(item));
  }
}

void UserData::handleServerXML(std::string_view /*ignored*/) {
  const std::string alias = std::to_string(Vorno::Game::HallInfo::instance()->RequiredPlayer()->uid());
  const std::string language = model::links::TextTableLanguage();
  const std::string platformName = LoginTypeName(loginType());
  model::links::SetPushAliasAndTags(alias, language, platformName, Configs::version);
  if (new_user_login == 0) model::links::SendPush("sendPush");
}

std::string UserData::getDererozodUrl(std::string_view mail, std::string_view password) {
  if (!StartsWithHttps(Configs::VornoUrl) && !SessionSettings::AllowPlainLogin()) {
    throw std::runtime_error(
        "UserData.getDererozodUrl: the maker-account login needs an https server (Configs.VornoUrl); "
        "PALVRENCO_ALLOW_PLAIN_LOGIN=1 allows another");
  }
  const std::array<Value, 4> pairs{Value("email"), Value(mail), Value("password"), Value(password)};
  return Configs::VornoUrl + "/api/user/login?" + StringTools::EncryptVars(DataUtil::Hash(pairs), VornoRestKey);
}

std::string UserData::access_token(bool isVorno) { return isVorno ? Configs::vornoAccess_token() : std::string(); }

void UserData::LockAccountCommentUrl(std::string_view uid, std::string_view nickname) {
  const std::string escapedUid = StringTools::EscapeURL(std::string(uid)).value_or("");
  const std::string escapedName = StringTools::EscapeURL(std::string(nickname)).value_or("");
  const std::string lang = model::links::LanguageCode();
  Debuger::Log(Value(lang + escapedUid + escapedName));
  const int number = platform::Random::Range(100, 9999);
  const std::string url = SessionSettings::HelpServer() + "/mobile/help?lang=" + lang + "&gid=6&uid=" + escapedUid +
                          "&uname=" + escapedName + "&pf=facebook&id=54&" + std::to_string(number);
  Debuger::log(Value("LockAccountUrl____" + url));
  const std::array<std::string, 1> args{url};
  platform::AndroidHost::Current().CallActivityMethod("startFeedbackWebView", args);
}

void UserData::LuaCallExtern(int command, const std::string& data, const Value& fn) {
  const model::links::ReplyHandler handler([fn](const std::string& reply) {
    if (fn.IsNull()) return;
    const std::shared_ptr<platform::Callable> function = fn.AsCallable();
    if (!function) throw std::invalid_argument("UserData.LuaCallExtern: the reply handler is not a function");
    const std::array<Value, 1> args{Value(reply)};
    function->Invoke(args);
  });
  model::links::CallExtern(command, handler, data);
}

Value UserData::FlatJson_Encode(const Value& held) {
  Value value;
  try {
    value = platform::HostForm(held);  // a script table arrives held
  } catch (const platform::ScriptError&) {
    return Value();
  }
  if (value.IsNull() || !Representable(value)) return Value();
  return Value(platform::ToJson(value));
}

std::int32_t UserData::GetStringLength(const Value& text) {
  const std::string& utf8 = RequiredText(text, "UserData.GetStringLength");
  std::string valid;
  utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(valid));
  std::int32_t length = 0;
  for (auto it = valid.begin(); it != valid.end();) {
    const std::uint32_t code = utf8::next(it, valid.end());
    if (code >= 0x10000) {
      length += 2;  // two UTF-16 units, neither in the wide range
    } else {
      length += code >= 0x4E00 && code <= 0x9FBB ? 2 : 1;
    }
  }
  return length;
}

bool UserData::IsNumber(const Value& text) {
  const std::string& digits = RequiredText(text, "UserData.IsNumber");
  if (digits.empty()) return false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

Value UserData::SetNDataPack(int command, const Value& body) {
  // A frame's type is 16 bits; larger numbers keep their low 16 bits.
  const auto type = static_cast<std::int16_t>(static_cast<std::uint16_t>(command));
  return model::links::NewChatPack(type, 0, body);
}

Value UserData::GetTexture2D(const Value& value) {
  if (value.IsNull()) return Value();
  if (const auto object = value.AsObject()) {
    const platform::ClassRegistry& registry = platform::ClassRegistry::Global();
    if (const platform::ClassInfo* info = registry.Find(object->ClassName())) {
      for (const platform::ClassInfo* c : registry.Chain(*info)) {
        if (c->fullName == "Engine.Texture2D") return value;
      }
    }
  }
  throw std::invalid_argument("UserData.GetTexture2D: the value is not a texture");
}

void UserData::SetChatServices(std::string_view json) { RoomData::ReadChatServices(json, false); }

void UserData::SetRoomServices(std::string_view json) { RoomData::ReadRoomServices(json, false); }
