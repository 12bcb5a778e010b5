#include "platform/lua/LuaTable.h"

#include <exception>

#include "platform/engine/Log.h"
#include "platform/lua/LuaCore.h"
#include "platform/lua/LuaValue.h"

namespace platform {

namespace {

// [1] table, [2] name, [3] with self, [4..] arguments: looks the function up
// (through the table's metatable too, so a script class's inherited
// functions are found) and calls it. Runs inside the host's protected call,
// so it may raise; it holds no C++ object.
int CallFieldBody(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_gettable(L, 1) == LUA_TNIL) return luaL_error(L, "no function '%s' in the table", lua_tostring(L, 2));
  lua_replace(L, 2);
  if (lua_toboolean(L, 3)) {
    lua_pushvalue(L, 1);
    lua_replace(L, 3);
  } else {
    lua_remove(L, 3);
  }
  lua_call(L, lua_gettop(L) - 2, LUA_MULTRET);
  return lua_gettop(L) - 1;
}

}  // namespace

std::shared_ptr<LuaTable> LuaTable::FromStack(lua_State* L, int index) {
  LuaCore& core = LuaCore::Of(L);
  lua_pushvalue(L, index);
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  return std::make_shared<LuaTable>(core.shared_from_this(), ref);
}

LuaTable::LuaTable(std::shared_ptr<LuaCore> core, int ref) : core_(std::move(core)), gate_(&core_->gate), ref_(ref) {}

LuaTable::~LuaTable() { core_->ReleaseRef(ref_); }

bool LuaTable::IsAlive() const { return core_->open(); }

bool LuaTable::Push(lua_State* L) const {
  if (!core_->open() || &LuaCore::Of(L) != core_.get()) return false;
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  return true;
}

Value LuaTable::Get(std::string_view key) const {
  if (core_->Refusal()) return {};
  lua_State* L = core_->main();
  LuaStackRestore restore(L);
  try {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    std::string error;
    if (LuaPushField(L, LUA_TTABLE, key, error) < 0) {
      Log::Error("Lua: " + error);
      return {};
    }
    return LuaToValue(L, -1, LuaTables::Reference);
  } catch (const std::exception& e) {
    Log::Error(std::string("Lua: ") + e.what());
    return {};
  }
}

bool LuaTable::Set(std::string_view key, const Value& value) {
  if (core_->Refusal()) return false;
  lua_State* L = core_->main();
  LuaStackRestore restore(L);
  try {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_pushlstring(L, key.data(), key.size());
    if (!lua_checkstack(L, 1)) throw ScriptError("Lua stack overflow");
    LuaPush(L, value);
    lua_rawset(L, -3);
    return true;
  } catch (const std::exception& e) {
    Log::Error(std::string("Lua: ") + e.what());
    return false;
  }
}

bool LuaTable::HasFunction(std::string_view name) const {
  if (core_->Refusal()) return false;
  lua_State* L = core_->main();
  LuaStackRestore restore(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  std::string error;
  return LuaPushField(L, LUA_TTABLE, name, error) == LUA_TFUNCTION;
}

LuaResult LuaTable::Call(std::string_view name, std::span<const Value> args) const {
  return CallField(name, args, false);
}

LuaResult LuaTable::CallMethod(std::string_view name, std::span<const Value> args) const {
  return CallField(name, args, true);
}

LuaResult LuaTable::CallField(std::string_view name, std::span<const Value> args, bool withSelf) const {
  if (const char* refusal = core_->Refusal()) return LuaResult::Failure(refusal);
  LuaCore::CallScope scope(*core_);
  lua_State* L = core_->main();
  const int base = lua_gettop(L);
  try {
    if (!lua_checkstack(L, static_cast<int>(args.size()) + 5)) throw ScriptError("Lua stack overflow");
    lua_pushcfunction(L, &LuaTracebackHandler);
    lua_pushcfunction(L, &CallFieldBody);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushboolean(L, withSelf);
    for (const Value& arg : args) LuaPush(L, arg);
    return LuaProtectedCall(L, base, base + 1, 3 + static_cast<int>(args.size()));
  } catch (const std::exception& e) {
    lua_settop(L, base);
    return LuaResult::Failure(std::string("cannot call the script function: ") + e.what());
  }
}

Value LuaTable::Copy() const {
  if (const char* refusal = core_->Refusal()) throw ScriptError(std::string("cannot copy the script table: ") + refusal);
  lua_State* L = core_->main();
  LuaStackRestore restore(L);
  if (!lua_checkstack(L, 1)) throw ScriptError("Lua stack overflow");
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  return LuaToValue(L, -1, LuaTables::Copy);
}

Value LuaTable::ToValue() const {
  try {
    return Copy();
  } catch (const std::exception& e) {
    Log::Error(std::string("Lua: ") + e.what());
    return {};
  }
}

bool LuaTable::Same(const LuaTable& other) const {
  if (core_ != other.core_ || core_->Refusal()) return false;
  if (ref_ == other.ref_) return true;
  lua_State* L = core_->main();
  LuaStackRestore restore(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  lua_rawgeti(L, LUA_REGISTRYINDEX, other.ref_);
  return lua_rawequal(L, -1, -2) != 0;
}

}  // namespace platform
