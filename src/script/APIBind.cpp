#include <optional>
#include <string>

#include "core/WebTransfer.h"
#include "net/WebClientEx.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/canvas/Canvas.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/runtime/DelegateConvert.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/HeldTable.h"
#include "script/API.h"
#include "script/Lua.h"
#include "script/ScriptClasses.h"
#include "script/YoTimer.h"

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

// A ray crosses as {origin = {x, y, z}, direction = {x, y, z}}.
platform::Vector3 VectorFrom(const Value& value, const char* what) {
  const auto record = platform::HostForm(value).AsDict();
  if (!record) throw platform::ScriptError(std::string("the ray's ") + what + " {x, y, z} is missing");
  return {static_cast<float>(record->Get("x").AsDouble()), static_cast<float>(record->Get("y").AsDouble()),
          static_cast<float>(record->Get("z").AsDouble())};
}

platform::Ray RayFrom(const Value& value) {
  const auto record = platform::HostForm(value).AsDict();
  if (!record) throw platform::ScriptError("a ray {origin = {x, y, z}, direction = {x, y, z}} is required");
  return {VectorFrom(record->Get("origin"), "origin"), VectorFrom(record->Get("direction"), "direction")};
}

// The scripts' byte arrays for the byte form of RC4 are tables of the byte
// values (a text goes to the text form).
platform::ByteVector BytesFrom(const platform::ValueList& list) {
  platform::ByteVector bytes;
  bytes.reserve(list.size());
  for (const Value& item : list) {
    const std::int64_t byte = item.AsInt(-1);
    if (!item.IsNumber() || byte < 0 || byte > 255 || static_cast<double>(byte) != item.AsDouble()) {
      throw platform::ScriptError("RC4: a byte array holds the integers 0 to 255 only");
    }
    bytes.push_back(static_cast<std::uint8_t>(byte));
  }
  return bytes;
}

std::optional<platform::ValueList> ListFrom(const std::optional<platform::ByteVector>& bytes) {
  if (!bytes) return std::nullopt;
  platform::ValueList list;
  list.reserve(bytes->size());
  for (std::uint8_t byte : *bytes) list.emplace_back(static_cast<int>(byte));
  return list;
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
      .StaticScriptEntry("Broadcast", &API::BroadcastFromScript)
      .Static("Encrypt", [](ByteVector input) { return Transformed(std::move(input), &API::Encrypt); })
      .Static("EncryptAll", [](ByteVector input) { return Transformed(std::move(input), &API::EncryptAll); })
      .Static("AddComponent", &API::AddComponent)
      .Static("AddMissComponent", &API::AddMissComponent)
      .Static("PackFiles", &API::PackFiles)
      .Static("UnpackFiles", &API::UnpackFiles)
      .Static("SendRequest", &API::SendRequest)
      // The blocking form would stop the frame: host code only.
      .Static("DownLoad", &API::DownLoad)
      .Static("HashToMD5Hex", &API::HashToMD5Hex)
      .Static("MD5", &API::MD5)
      .Static("MD5File", &API::MD5File)
      .Static("RC4", [](const std::optional<std::string>& input,
                        const std::optional<std::string>& key) { return API::RC4(input, key); })
      .Static("RC4", [](const std::optional<platform::ValueList>& data, const std::optional<std::string>& pass) {
        return ListFrom(API::RC4(data ? std::optional(BytesFrom(*data)) : std::nullopt, pass));
      })
      .Static("Raycast", [](const Value& ray, platform::RaycastHit* hit) { return API::Raycast(RayFrom(ray), hit); })
      .Static("Raycast", [](const Value& ray, platform::RaycastHit* hit, float distance, int layerMask) {
        return API::Raycast(RayFrom(ray), hit, distance, layerMask);
      })
      .Static("IsPointerOverUIObject", [] { return API::IsPointerOverUIObject(); })
      .Static("IsPointerOverUIObject", [](const platform::Canvas* canvas, float x, float y) {
        return API::IsPointerOverUIObject(canvas, x, y);
      })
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
