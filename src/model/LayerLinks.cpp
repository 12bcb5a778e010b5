#include "model/LayerLinks.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/runtime/DelegateConvert.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/OverloadRule.h"

namespace model::links {

namespace {

using platform::ClassRegistry;
using platform::RegistryName;
using platform::Value;
using Kind = RegistryName::Kind;

// Every name this file looks up, checked at start-up (ExpectLinks).
constexpr RegistryName kCallExtern{"ExternalInterface", "callExtern", Kind::StaticMethod};
constexpr RegistryName kSetPushAliasAndTags{"ExternalInterface", "SetPushAliasAndTags", Kind::StaticMethod};
constexpr RegistryName kSendPush{"ExternalInterface", "sendPush", Kind::StaticMethod};
constexpr RegistryName kDefaultLang{"LangPack", "defaultLang", Kind::StaticProperty};
constexpr RegistryName kGameSettingLang{"LangPack", "GameSettingLang", Kind::StaticProperty};
constexpr RegistryName kIsTaskSever{"LoginSceneManager", "IsTaskSever", Kind::WritableStaticProperty};
constexpr RegistryName kGameType{"GameTypeScript", "_gameType", Kind::WritableStaticProperty};
constexpr RegistryName kGamblersDuel{"DownloadGameResources", "GamblersDuel", Kind::WritableStaticProperty};
constexpr RegistryName kGoToGame{"Global", "goToGame", Kind::StaticMethod};
constexpr RegistryName kGoToBaccGame{"Global", "goToBaccGame", Kind::StaticMethod};
constexpr RegistryName kChangeInfo{"ChatDataHandler", "CHAT_CHANGE_INFO", Kind::Method};
constexpr RegistryName kChatPack{"NDataPack", {}, Kind::Class};
// kGameSettingLang is left out: no layer offers it until the atlas toolkit's
// text table is built (it reads as the empty text until then); it joins the
// list with that class.
constexpr RegistryName kAll[] = {kCallExtern, kSetPushAliasAndTags, kSendPush,     kDefaultLang,
                                 kIsTaskSever, kGameType,           kGamblersDuel, kGoToGame,
                                 kGoToBaccGame, kChangeInfo,        kChatPack};

void Missing(const RegistryName& name) { platform::Log::Error("model: " + name.Text() + " is not registered"); }

const platform::PropertyInfo* StaticProperty(const RegistryName& name) {
  const ClassRegistry& registry = ClassRegistry::Global();
  const platform::ClassInfo* info = registry.Find(name.className);
  return info ? registry.FindProperty(*info, name.member, true) : nullptr;
}

const platform::MethodInfo* Method(const RegistryName& name) {
  const ClassRegistry& registry = ClassRegistry::Global();
  const platform::ClassInfo* info = registry.Find(name.className);
  return info ? registry.FindMethod(*info, name.member, name.kind == Kind::StaticMethod) : nullptr;
}

std::optional<Value> ReadStatic(const RegistryName& name) {
  const platform::PropertyInfo* property = StaticProperty(name);
  if (!property || !property->get) return std::nullopt;
  return property->get(Value());
}

void WriteStatic(const RegistryName& name, const Value& value) {
  const platform::PropertyInfo* property = StaticProperty(name);
  if (!property || property->readOnly()) {
    Missing(name);
    return;
  }
  property->set(Value(), value);
}

void CallStatic(const RegistryName& name, std::span<const Value> args) {
  const platform::MethodInfo* method = Method(name);
  if (!method) {
    Missing(name);
    return;
  }
  platform::InvokeMethod(*method, args);
}

}  // namespace

void ExpectLinks(ClassRegistry& registry) {
  for (const RegistryName& name : kAll) registry.Expect(name, "model");
}

void CallExtern(int command, const ReplyHandler& handler, const std::string& data) {
  const std::array<Value, 3> args{Value(command), platform::ValueConvert<ReplyHandler>::To(handler), Value(data)};
  CallStatic(kCallExtern, args);
}

void SetPushAliasAndTags(const std::string& alias, const std::string& language, const std::string& platformName,
                         const std::string& version) {
  const std::array<Value, 4> args{Value(alias), Value(language), Value(platformName), Value(version)};
  CallStatic(kSetPushAliasAndTags, args);
}

void SendPush(const std::string& text) {
  const std::array<Value, 1> args{Value(text)};
  CallStatic(kSendPush, args);
}

std::string LanguageCode() {
  const std::optional<Value> code = ReadStatic(kDefaultLang);
  if (!code) Missing(kDefaultLang);
  return code ? code->ToString() : std::string();
}

std::string TextTableLanguage() {
  const std::optional<Value> language = ReadStatic(kGameSettingLang);
  return language ? language->ToString() : std::string();
}

void SetTaskServer(bool on) { WriteStatic(kIsTaskSever, Value(on)); }

void SetGameType(int gameType) { WriteStatic(kGameType, Value(gameType)); }

void SetGamblersDuel(bool on) { WriteStatic(kGamblersDuel, Value(on)); }

void GoToGame() { CallStatic(kGoToGame, {}); }

void GoToBaccGame() { CallStatic(kGoToBaccGame, {}); }

void AnnounceRoomChange(int gameNumber) {
  const std::shared_ptr<platform::GameObject> socket = platform::GameObject::Find("Socket");
  if (!socket) return;
  const std::shared_ptr<platform::Component> handler = socket->GetComponent(kChangeInfo.className);
  if (!handler) return;
  const platform::MethodInfo* method = Method(kChangeInfo);
  if (!method) {
    Missing(kChangeInfo);
    return;
  }
  const std::array<Value, 2> args{Value(std::static_pointer_cast<platform::HostObject>(handler)), Value(gameNumber)};
  platform::InvokeMethod(*method, args);
}

Value NewChatPack(int type, int result, const Value& body) {
  const platform::ClassInfo* pack = ClassRegistry::Global().Find(kChatPack.className);
  if (!pack) throw std::logic_error("model: " + kChatPack.Text() + " is not registered");
  const std::array<Value, 3> args{Value(type), Value(result), body};
  return platform::Construct(*pack, args);
}

}  // namespace model::links
