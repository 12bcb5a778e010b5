#include "script/API.h"

#include <exception>
#include <utility>

#include "core/DebugTools.h"
#include "core/Messenger.h"
#include "platform/engine/Log.h"
#include "script/KX_API.h"
#include "script/KX_LuaDefine.h"
#include "script/Lua.h"

int API::Encrypt_Len = 256;
std::string API::Encrypt_Key(kDefaultEncryptKey);
bool API::usingEncryptLua = true;
bool API::usingDebug = false;
std::string API::assetbundle_extension = ".ab";
std::optional<std::string> API::_assetPath;
std::optional<std::string> API::_assetStreamPath;
API::AssetRootProvider API::assetRootProvider;
std::optional<std::string> API::_GetTargetPlatform;
std::shared_ptr<Lua> API::lua;

namespace {

using Value = platform::Value;

void DebugLog(const Value& msg) {
  if (!API::usingDebug) return;
  const std::string text = msg.ToString();
  DebugTools::Feed(text);
  platform::Log::Info(text);
}

}  // namespace

std::optional<std::string> API::AssetRoot() {
  if (assetRootProvider) return assetRootProvider();
  return KX_LuaDefine::AssetRootOf(KX_LuaDefine::PersistentFolder());
}

std::optional<std::string> API::AssetPath() {
  if (!_assetPath) {
    const std::optional<std::string> root = AssetRoot();
    if (!root) return std::nullopt;
    _assetPath = *root + "asset/" + GetTargetPlatform() + "/";
  }
  return _assetPath;
}

void API::SetAssetPath(std::optional<std::string> value) { _assetPath = std::move(value); }

std::string API::AssetStreamPath() {
  if (!_assetStreamPath) _assetStreamPath = KX_LuaDefine::PackagedFolder() + "/asset/" + GetTargetPlatform() + "/";
  return *_assetStreamPath;
}

void API::SetAssetStreamPath(std::optional<std::string> value) { _assetStreamPath = std::move(value); }

std::string API::GetTargetPlatform() { return _GetTargetPlatform ? *_GetTargetPlatform : "android"; }

void API::Log(const Value& msg) { DebugLog(msg); }
void API::LogError(const Value& msg) { DebugLog(msg); }
void API::LogWarning(const Value& msg) { DebugLog(msg); }

void API::AddListener(std::string_view eventType, const Callback<>& handler) {
  Messenger::AddListener(eventType, handler);
}

void API::AddListener2(std::string_view eventType, const Callback<Value>& handler) {
  Messenger::AddListener(eventType, handler);
}

void API::AddListener3(std::string_view eventType, const Callback<Value, Value>& handler) {
  Messenger::AddListener(eventType, handler);
}

void API::AddListener4(std::string_view eventType, const Callback<Value, Value, Value, Value>& handler) {
  Messenger::AddListener(eventType, handler);
}

void API::RemoveListener(std::string_view eventType, const Callback<>& handler) noexcept {
  try {
    Messenger::RemoveListener(eventType, handler);
  } catch (...) {  // removing is always allowed to miss
  }
}

void API::RemoveListener2(std::string_view eventType, const Callback<Value>& handler) noexcept {
  try {
    Messenger::RemoveListener(eventType, handler);
  } catch (...) {
  }
}

void API::RemoveListener3(std::string_view eventType, const Callback<Value, Value>& handler) noexcept {
  try {
    Messenger::RemoveListener(eventType, handler);
  } catch (...) {
  }
}

void API::RemoveListener4(std::string_view eventType, const Callback<Value, Value, Value, Value>& handler) noexcept {
  try {
    Messenger::RemoveListener(eventType, handler);
  } catch (...) {
  }
}

void API::Broadcast(std::string_view eventType) { Messenger::Broadcast(eventType); }

void API::Broadcast(std::string_view eventType, const Value& args) { Messenger::Broadcast(eventType, args); }

void API::Broadcast(std::string_view eventType, const Value& args, const Value& args1) {
  Messenger::Broadcast(eventType, args, args1);
}

void API::Broadcast(std::string_view eventType, const Value& args, const Value& args1, const Value& args2,
                    const Value& args3) {
  Messenger::Broadcast(eventType, args, args1, args2, args3);
}

void API::Encrypt(platform::ByteVector& input) { EncryptAll(input); }

void API::EncryptAll(platform::ByteVector& input) { KX_API::RC4(input); }

std::shared_ptr<Lua> API::env() {
  if (!lua) lua = std::make_shared<Lua>();
  return lua;
}

void API::CleanLuaEnv() {
  if (!lua) return;
  // The environment may be running the script that asked for this; it stays
  // alive until this call returns, and its interpreter until the frame ends.
  const std::shared_ptr<Lua> current = lua;
  current->Dispose();
  lua = nullptr;
}
