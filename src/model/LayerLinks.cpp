#include "model/LayerLinks.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/lua/LuaDelegate.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/OverloadRule.h"

namespace model::links {

namespace {

using platform::ClassRegistry;
using platform::Value;

void Missing(std::string_view what) { platform::Log::Error(std::string("model: ") + std::string(what) + " is not registered"); }

const platform::PropertyInfo* StaticProperty(std::string_view className, std::string_view name) {
  const ClassRegistry& registry = ClassRegistry::Global();
  const platform::ClassInfo* info = registry.Find(className);
  return info ? registry.FindProperty(*info, name, true) : nullptr;
}

const platform::MethodInfo* Method(std::string_view className, std::string_view name, bool isStatic) {
  const ClassRegistry& registry = ClassRegistry::Global();
  const platform::ClassInfo* info = registry.Find(className);
  return info ? registry.FindMethod(*info, name, isStatic) : nullptr;
}

std::optional<Value> ReadStatic(std::string_view className, std::string_view name) {
  const platform::PropertyInfo* property = StaticProperty(className, name);
  if (!property || !property->get) return std::nullopt;
  return property->get(Value());
}

void WriteStatic(std::string_view className, std::string_view name, const Value& value) {
  const platform::PropertyInfo* property = StaticProperty(className, name);
  if (!property || property->readOnly()) {
    Missing(std::string(className) + "." + std::string(name));
    return;
  }
  property->set(Value(), value);
}

void CallStatic(std::string_view className, std::string_view name, std::span<const Value> args) {
  const platform::MethodInfo* method = Method(className, name, true);
  if (!method) {
    Missing(std::string(className) + "." + std::string(name));
    return;
  }
  platform::InvokeMethod(*method, args);
}

}  // namespace

void CallExtern(int command, const ReplyHandler& handler, const std::string& data) {
  const std::array<Value, 3> args{Value(command), platform::ValueConvert<ReplyHandler>::To(handler), Value(data)};
  CallStatic("ExternalInterface", "callExtern", args);
}

void SetPushAliasAndTags(const std::string& alias, const std::string& language, const std::string& platformName,
                         const std::string& version) {
  const std::array<Value, 4> args{Value(alias), Value(language), Value(platformName), Value(version)};
  CallStatic("ExternalInterface", "SetPushAliasAndTags", args);
}

void SendPush(const std::string& text) {
  const std::array<Value, 1> args{Value(text)};
  CallStatic("ExternalInterface", "sendPush", args);
}

std::string LanguageCode() {
  const std::optional<Value> code = ReadStatic("LangPack", "defaultLang");
  if (!code) Missing("LangPack.defaultLang");
  return code ? code->ToString() : std::string();
}

std::string TextTableLanguage() {
  const std::optional<Value> language = ReadStatic("LangPack", "GameSettingLang");
  return language ? language->ToString() : std::string();
}

void SetTaskServer(bool on) { WriteStatic("LoginSceneManager", "IsTaskSever", Value(on)); }

void SetGameType(int gameType) { WriteStatic("GameTypeScript", "_gameType", Value(gameType)); }

void SetGamblersDuel(bool on) { WriteStatic("DownloadGameResources", "GamblersDuel", Value(on)); }

void GoToGame() { CallStatic("Global", "goToGame", {}); }

void GoToBaccGame() { CallStatic("Global", "goToBaccGame", {}); }

void AnnounceRoomChange(int gameNumber) {
  const std::shared_ptr<platform::GameObject> socket = platform::GameObject::Find("Socket");
  if (!socket) return;
  const std::shared_ptr<platform::Component> handler = socket->GetComponent("ChatDataHandler");
  if (!handler) return;
  const platform::MethodInfo* method = Method("ChatDataHandler", "CHAT_CHANGE_INFO", false);
  if (!method) {
    Missing("ChatDataHandler.CHAT_CHANGE_INFO");
    return;
  }
  const std::array<Value, 2> args{Value(std::static_pointer_cast<platform::HostObject>(handler)), Value(gameNumber)};
  platform::InvokeMethod(*method, args);
}

Value NewChatPack(int type, int result, const Value& body) {
  const platform::ClassInfo* pack = ClassRegistry::Global().Find("NDataPack");
  if (!pack) throw std::logic_error("model: NDataPack is not registered");
  const std::array<Value, 3> args{Value(type), Value(result), body};
  return platform::Construct(*pack, args);
}

}  // namespace model::links
