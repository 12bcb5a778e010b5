#include <lua.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/runtime/DelegateConvert.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTable.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/API.h"
#include "script/Lua.h"
#include "script/LuaHelper.h"
#include "script/ScriptClasses.h"

namespace Lbind {

namespace {

using platform::GameObject;
using platform::LuaTable;
using platform::Value;
using TypeTable = std::shared_ptr<LuaTable>;

// A type crosses as the class table the scripts see (KX_LuaBehaviour,
// GetClass("Engine.Transform")): its metatable carries the full name. Any
// other table, or nil, is no type.
const platform::ClassInfo* TypeOf(const TypeTable& table) {
  if (!table || !API::lua || !API::lua->IsAlive()) return nullptr;
  lua_State* L = API::lua->state().handle();
  if (!lua_checkstack(L, 3) || !table->Push(L)) return nullptr;
  std::string name;
  if (lua_getmetatable(L, -1) != 0) {
    if (lua_getfield(L, -1, "__name") == LUA_TSTRING) name = lua_tostring(L, -1);
    lua_pop(L, 2);
  }
  lua_pop(L, 1);
  return name.empty() ? nullptr : platform::ClassRegistry::Global().Find(name);
}

// Vectors cross as records {x = .., y = .., z = ..}.
platform::Vector3 VectorFrom(const platform::ValueDict& record) {
  return {static_cast<float>(record.Get("x").AsDouble()), static_cast<float>(record.Get("y").AsDouble()),
          static_cast<float>(record.Get("z").AsDouble())};
}

}  // namespace

void DeclareLuaHelper(platform::ClassRegistry& registry) {
  using H = LuaHelper;
  platform::ClassBuilder<LuaHelper>()
      .StaticField("isLogoutLogin", &H::isLogoutLogin)
      .StaticField("TPlayer_isDismiss", &H::TPlayer_isDismiss)
      .StaticField("TPlayer_nickName", &H::TPlayer_nickName)
      // Components: by the client's own class name, or by a class table.
      .Static("GetComponent", [](GameObject* obj, std::string_view classname) { return H::GetComponent(obj, H::GetType(classname)); })
      .Static("GetComponent", [](GameObject* obj, TypeTable t) { return H::GetComponent(obj, TypeOf(t)); })
      .Static("GetComponents", [](GameObject* obj, std::string_view classname) { return H::GetComponents(obj, H::GetType(classname)); })
      .Static("GetComponents", [](GameObject* obj, TypeTable t) { return H::GetComponents(obj, TypeOf(t)); })
      .Static("GetComponentInChildren", [](GameObject* obj, std::string_view classname) { return H::GetComponentInChildren(obj, H::GetType(classname)); })
      .Static("GetComponentInChildren", [](GameObject* obj, TypeTable t) { return H::GetComponentInChildren(obj, TypeOf(t)); })
      .Static("GetComponentsInChildren", [](GameObject* obj, std::string_view classname) { return H::GetComponentsInChildren(obj, H::GetType(classname)); })
      .Static("GetComponentsInChildren", [](GameObject* obj, TypeTable t) { return H::GetComponentsInChildren(obj, TypeOf(t)); })
      // Copies and removal.
      .Static("Instantiate", [](GameObject* original) { return H::Instantiate(original); })
      .Static("InstantiateLocal", [](GameObject* original, GameObject* parent, const platform::ValueDict& pos) { return H::InstantiateLocal(original, parent, VectorFrom(pos)); })
      .Static("InstantiateLocal", [](GameObject* original, GameObject* parent) { return H::InstantiateLocal(original, parent, {}); })
      .Static("InstantiateLocal", [](GameObject* original, const platform::ValueDict& pos) { return H::InstantiateLocal(original, nullptr, VectorFrom(pos)); })
      .Static("InstantiateLocal", [](GameObject* original) { return H::InstantiateLocal(original, nullptr, {}); })
      .Static("InstantiateGlobal", [](GameObject* original, GameObject* parent) { return H::InstantiateGlobal(original, parent); })
      .Static("InstantiateGlobal", [](GameObject* original) { return H::InstantiateGlobal(original, nullptr); })
      .Static("SetParent", &H::SetParent)
      .Static("Destroy", [](platform::Object* original) { H::Destroy(original); })
      .Static("Destroy", [](platform::Object* original, float t) { H::Destroy(original, t); })
      .Static("DestroyImmediate", [](platform::Object* original) { H::DestroyImmediate(original); })
      .Static("DestroyImmediate", [](platform::Object* original, bool allow) { H::DestroyImmediate(original, allow); })
      .Static("DestroyChild", &H::DestroyChild)
      // Hierarchy.
      .Static("Find", &H::Find)
      .Static("FindChild", &H::FindChild)
      .Static("FindWithTag", &H::FindWithTag)
      .Static("GetAllChild", &H::GetAllChild)
      .Static("ForeachChild", &H::ForeachChild)
      .Static("checkGameObject", &H::checkGameObject)
      // Callback bridges: the script function becomes the host callback type
      // named, keyed by the function, called in protected mode.
      .Static("Action", [](H::Action func) { return func; })
      .Static("UAction", [](H::UAction func) { return func; })
      .Static("VoidDelegate", [](H::VoidDelegate func) { return func; })
      // Script binding.
      .Static("callMethod", &H::callMethod)
      .Static("bindingLua", &H::bindingLua)
      .Static("getLuaTable", &H::getLuaTable)
      // Texts and data.
      .Static("UnEscapeURL", &H::UnEscapeURL)
      .Static("GetUTF8String", &H::GetUTF8String)
      .Static("GetBytes", &H::GetBytes)
      .Static("HandCharacter", &H::HandCharacter)
      .Static("GetHashTable", &H::GetHashTable)
      .Static("GetAngle", &H::GetAngle)
      // Assets, sound, scenes, diagnostics.
      .Static("RefreshShader", &H::RefreshShader)
      .Static("SetBackGround", &H::SetBackGround)
      .Static("Application_LoadLevel", &H::Application_LoadLevel)
      .Static("tracePrefabs", &H::tracePrefabs)
      .Static("ToPauseGame", &H::ToPauseGame)
      .Register(registry);

  using InterfaceType = DererOzod::InterfaceType;
  platform::ClassBuilder<InterfaceType>("DererOzod.InterfaceType")
      .Enum("first", InterfaceType::first)
      .Enum("second", InterfaceType::second)
      .Register(registry);
  using SelectGameType = DererOzod::SelectGameType;
  platform::ClassBuilder<SelectGameType>("DererOzod.SelectGameType")
      .Enum("none", SelectGameType::none)
      .Enum("baccarat", SelectGameType::baccarat)
      .Enum("blackjack", SelectGameType::blackjack)
      .Enum("Slot", SelectGameType::Slot)
      .Enum("Roulett", SelectGameType::Roulett)
      .Register(registry);
}

}  // namespace Lbind
