#include "platform/lua/LuaCall.h"

#include "platform/lua/LuaCore.h"

namespace platform {

bool LuaCallFrame::Admit() {
  if (const char* refusal = core_->Refusal()) {
    Refuse(refusal);
    return false;
  }
  return true;  // released slots were waiting, and are let go now
}

void LuaCallFrame::CloseAsked() { core_->Close(); }

void LuaCallFrame::Refuse(const char* why) { failure_ = std::make_unique<LuaResult>(LuaResult::Failure(why)); }

bool LuaCallFrame::PushPath(std::string_view path) {
  const LuaPath& resolved = core_->PathOf(path);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  int type = LUA_TTABLE;
  for (std::size_t i = 0; i < resolved.parts.size(); ++i) {
    if (type == LUA_TTABLE) [[likely]] {
      lua_rawgeti(L_, LUA_REGISTRYINDEX, resolved.parts[i].ref);
      type = lua_rawget(L_, -2);
      if (type != LUA_TNIL) continue;
    }
    return PushPathSlowly(resolved, i, type);
  }
  return true;
}

// The rest of a path from part `at` on, where a plain read found nothing
// (or something that is not a table): through metatables, in protected mode.
bool LuaCallFrame::PushPathSlowly(const LuaPath& path, std::size_t at, int type) {
  for (std::size_t i = at; i < path.parts.size(); ++i) {
    if (type == LUA_TNIL && i == at) {
      lua_pop(L_, 1);  // the nil a plain read found; read through the metatable
      type = LUA_TTABLE;
    }
    std::string error;
    type = LuaPushField(L_, type, path.parts[i].name, error);
    if (type < 0) {
      Fail(error);
      return false;
    }
  }
  if (type == LUA_TNIL) {
    Fail("no function '" + path.text + "'");
    return false;
  }
  return true;
}

bool LuaCallFrame::PushField(int tableRef, std::string_view name, bool& absent) {
  lua_rawgeti(L_, LUA_REGISTRYINDEX, tableRef);
  std::string error;
  const int type = LuaPushField(L_, LUA_TTABLE, name, error);
  if (type == LUA_TFUNCTION) [[likely]] return true;
  if (type < 0) {
    Fail(error);
    return false;
  }
  absent = true;
  return false;
}

bool LuaCallFrame::PushChunk(std::span<const std::uint8_t> bytes, std::string_view chunkName) {
  const std::string name(chunkName);
  if (luaL_loadbufferx(L_, reinterpret_cast<const char*>(bytes.data()), bytes.size(), name.c_str(), "t") == LUA_OK) {
    return true;
  }
  std::size_t length = 0;
  const char* text = lua_tolstring(L_, -1, &length);
  Fail(text ? std::string(text, length) : std::string("(error object is not a string)"));
  return false;
}

void LuaCallFrame::Failed() {
  failure_ = std::make_unique<LuaResult>();
  LuaSplitError(L_, -1, *failure_);
  L_ = nullptr;
}

void LuaResultOutOfRange() { throw ScriptError("integer out of range"); }

LuaResult LuaCallFrame::CallAll(int nargs) {
  lua_State* L = L_;
  L_ = nullptr;
  restored_ = true;  // LuaProtectedCall sets the stack back itself
  return LuaProtectedCall(L, base_, handler_, nargs);
}

void LuaCallFrame::Fail(std::string message) {
  failure_ = std::make_unique<LuaResult>(LuaResult::Failure(std::move(message)));
  L_ = nullptr;
}

std::unique_ptr<LuaResult> LuaCallFrame::TakeFailure() {
  if (!failure_) failure_ = std::make_unique<LuaResult>(LuaResult::Failure("the call did not run"));
  return std::move(failure_);
}

}  // namespace platform
