#include "platform/lua/LuaDelegate.h"
#include "platform/runtime/ClassBuilder.h"
#include "script/API.h"
#include "platform/bundle/AssetBundle.h"
#include "script/Lua.h"
#include "script/YoTimer.h"
#include "script/ScriptClasses.h"

namespace Lbind {

namespace {

using platform::ByteVector;
using platform::Value;

// The scripts' byte arrays are texts, which cannot change in place: the
// decipher hooks give the transformed bytes back instead.
ByteVector Transformed(ByteVector input, void (*transform)(ByteVector&)) {
  transform(input);
  return input;
}

}  // namespace

void DeclareAPI(platform::ClassRegistry& registry) {
  platform::ClassBuilder<API>()
      .StaticField("Encrypt_Len", &API::Encrypt_Len)
      .StaticField("Encrypt_Key", &API::Encrypt_Key)
      .StaticField("usingDebug", &API::usingDebug)
      .StaticField("usingEncryptLua", &API::usingEncryptLua)
      .StaticField("assetbundle_extension", &API::assetbundle_extension)
      .StaticField("assetRootProvider", &API::assetRootProvider)
      .StaticProperty("AssetRoot", &API::AssetRoot)
      .StaticProperty("AssetPath", &API::AssetPath, &API::SetAssetPath)
      .StaticProperty("AssetStreamPath", &API::AssetStreamPath, &API::SetAssetStreamPath)
      .StaticProperty("GetTargetPlatform", &API::GetTargetPlatform)
      .Static("Log", &API::Log)
      .Static("LogError", &API::LogError)
      .Static("LogWarning", &API::LogWarning)
      .Static("AddListener", &API::AddListener)
      .Static("AddListener2", &API::AddListener2)
      .Static("AddListener3", &API::AddListener3)
      .Static("AddListener4", &API::AddListener4)
      .Static("RemoveListener", &API::RemoveListener)
      .Static("RemoveListener2", &API::RemoveListener2)
      .Static("RemoveListener3", &API::RemoveListener3)
      .Static("RemoveListener4", &API::RemoveListener4)
      .Static("Broadcast", [](std::string_view eventType) { API::Broadcast(eventType); })
      .Static("Broadcast", [](std::string_view eventType, const Value& args) { API::Broadcast(eventType, args); })
      .Static("Broadcast", [](std::string_view eventType, const Value& args,
                              const Value& args1) { API::Broadcast(eventType, args, args1); })
      .Static("Broadcast", [](std::string_view eventType, const Value& args, const Value& args1, const Value& args2,
                              const Value& args3) { API::Broadcast(eventType, args, args1, args2, args3); })
      .Static("Encrypt", [](ByteVector input) { return Transformed(std::move(input), &API::Encrypt); })
      .Static("EncryptAll", [](ByteVector input) { return Transformed(std::move(input), &API::EncryptAll); })
      .StaticProperty("env", &API::env)
      .Static("CleanLuaEnv", &API::CleanLuaEnv)
      .Static("LoadBundle", [](std::string_view fname, const API::BundleHandler& handler) { API::LoadBundle(fname, handler); })
      .Static("LoadBundle", [](std::string_view fname, const API::BundleHandler& handler, const Value& arg) {
        API::LoadBundle(fname, handler, arg);
      })
      .Static("UnLoadAllBundle", &API::UnLoadAllBundle)
      .Static("UnLoadBundle", [](const std::shared_ptr<platform::AssetBundle>& bundle) { API::UnLoadBundle(bundle); })
      .Static("UnLoadBundle", [](std::string_view key) { API::UnLoadBundle(key); })
      .Static("UnLoadBundle2", &API::UnLoadBundle2)
      .Static("ClearManifest", &API::ClearManifest)
      .Static("LoadAsset", &API::LoadAsset)
      .StaticProperty("BundleTable", &API::BundleTable)
      .Static("PrintBundleTable", &API::PrintBundleTable)
      .Static("AddTimer", [](double interval, const YoTimer::Handler& f) { return API::AddTimer(interval, f); })
      .Static("AddTimer", [](double interval, std::int32_t loop, const YoTimer::Handler& f) {
        return API::AddTimer(interval, loop, f);
      })
      .Static("AddTimer", [](double interval, std::int32_t loop, const YoTimer::Handler& f, const Value& args) {
        return API::AddTimer(interval, loop, f, args);
      })
      .Static("AddTimer", [](double interval, std::int32_t loop, const YoTimer::Handler& f, const Value& args,
                             const YoTimer::Handler& done) { return API::AddTimer(interval, loop, f, args, done); })
      .Static("KillTimer", &API::KillTimer)
      .Static("KillAllTimer", &API::KillAllTimer)
      .Register(registry);
}

}  // namespace Lbind
