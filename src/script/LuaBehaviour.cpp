#include "script/LuaBehaviour.h"

#include <exception>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "script/API.h"
#include "script/Lua.h"

std::optional<std::string> LuaBehaviour::AssetPath() const {
  const std::optional<std::string> root = API::AssetRoot();
  if (!root) return std::nullopt;
  return *root + "asset/" + API::GetTargetPlatform() + "/";
}

std::shared_ptr<Lua> LuaBehaviour::env() const { return API::env(); }

bool LuaBehaviour::BindScript(std::string_view fn) {
  try {
    const std::shared_ptr<Lua> lua = API::env();
    platform::LuaResult result = lua->Run(fn);
    if (!result.ok) {
      platform::Log::Error(Lua::FormatException(result));
      return false;
    }
    std::shared_ptr<platform::LuaTable> bound = result.first.AsObject<platform::LuaTable>();
    if (!bound) return false;
    table = bound;
    const auto self = std::static_pointer_cast<LuaBehaviour>(shared_from_this());
    table->Set("this", platform::Value(self));
    table->Set("transform", platform::Value(std::static_pointer_cast<platform::Transform>(transform()->shared_from_this())));
    table->Set("gameObject", platform::Value(gameObjectShared()));
    return true;
  } catch (const std::exception& e) {
    platform::Log::Error(Lua::FormatException(e.what(), ""));
    return false;
  }
}

void LuaBehaviour::DoFile(std::string_view fn) {
  if (BindScript(fn)) CallMethod("Start");
}

void LuaBehaviour::ReportFailure(const platform::LuaResult* failure, std::string_view function) const {
  if (failure == nullptr) return;
  platform::Log::Warning(failure->traceback.empty() ? FormatException(failure->error, "")
                                                    : Lua::FormatException(*failure));
  (void)function;
}

void LuaBehaviour::CallHook(std::string_view function) {
  bool absent = false;
  platform::LuaReturn<void> done = table->RunField(function, absent);
  if (!done.ok && !absent) [[unlikely]] ReportFailure(done.failure.get(), function);
}

void LuaBehaviour::CallMethod(std::string_view function) {
  if (!Bound()) return;
  CallHook(function);
}

platform::Value LuaBehaviour::CallMethod(std::string_view function, const platform::ValueList& args) {
  if (!Bound() || !table->HasFunction(function)) return {};
  platform::LuaResult result = table->Call(function, args);
  if (!result.ok) {
    ReportFailure(&result, function);
    return {};
  }
  return std::move(result.first);
}

void LuaBehaviour::SetEnv(std::string_view key, const platform::Value& val, bool isGlobal) {
  if (isGlobal) {
    API::env()->Set(key, val);
  } else if (Bound()) {
    table->Set(key, val);
  }
}

void LuaBehaviour::DestroyMe() { platform::Object::Destroy(gameObject()); }

std::string LuaBehaviour::FormatException(std::string_view message, std::string_view source) {
  return Lua::FormatException(message, source);
}

void LuaBehaviour::Update() {
  if (usingUpdate && table) [[likely]] {
    if (table->IsAlive()) {
      CallHook("Update");
    } else {
      table = nullptr;  // its environment has closed
    }
  }
}

void LuaBehaviour::FixedUpdate() {
  if (usingFixedUpdate && table) {
    if (table->IsAlive()) {
      CallHook("FixedUpdate");
    } else {
      table = nullptr;
    }
  }
}

void LuaBehaviour::OnDestroy() {
  CallMethod("OnDestroy");
  table = nullptr;
}
