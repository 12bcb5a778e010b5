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

std::string_view LuaHookName(LuaHook hook) {
  switch (hook) {
    case LuaHook::Update: return "Update";
    case LuaHook::FixedUpdate: return "FixedUpdate";
    case LuaHook::LateUpdate: return "LateUpdate";
  }
  return {};
}

namespace {

// What one call into the state for a run of hooks reads: the run, the core
// the tables must belong to, and how many tables it has taken.
struct HookCall {
  LuaHookRun* run;
  const LuaCore* core;
  std::size_t taken = 0;
};

}  // namespace

// [1] the HookCall, [2] the hook's interned name: calls the hook of every
// table the run hands out, until it hands out none or one of another state,
// or a close of the state is asked for.
// A hook that raises ends this call (the host reports it and carries on with
// the next table). Between the calls into Lua it holds no C++ object, so an
// error unwinds nothing of the host's.
int LuaTable::RunHooksBody(lua_State* L) {
  auto* call = static_cast<HookCall*>(lua_touserdata(L, 1));
  for (;;) {
    // A hook that asked for its state to close ends the run: the state
    // closes as this call returns, and the rest find it closed.
    if (call->core->gate.closeRequested) return 0;
    const LuaTable* table = call->run->Peek();
    if (table == nullptr || table->core_.get() != call->core) return 0;
    call->run->Take();
    ++call->taken;
    lua_rawgeti(L, LUA_REGISTRYINDEX, table->ref_);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, -2) == LUA_TFUNCTION) [[likely]] {
      lua_call(L, 0, 0);
    } else if (lua_getmetatable(L, 3)) {
      // Not in the table itself: through its metatable (a script class's
      // inherited functions), which may raise.
      lua_settop(L, 3);
      lua_pushvalue(L, 2);
      if (lua_gettable(L, 3) == LUA_TFUNCTION) lua_call(L, 0, 0);
    }
    lua_settop(L, 2);
  }
}

void LuaTable::RunHooks(LuaHook hook, LuaHookRun& run) const {
  HookCall call{&run, core_.get()};
  for (;;) {
    std::unique_ptr<LuaResult> failure;
    const std::size_t before = call.taken;
    {
      LuaCallFrame frame(*core_, *gate_, 2);
      if (lua_State* L = frame.state()) {
        lua_pushcfunction(L, &RunHooksBody);
        lua_pushlightuserdata(L, &call);
        lua_rawgeti(L, LUA_REGISTRYINDEX, core_->HookKey(hook));
        if (frame.Call(2)) return;
      }
      failure = frame.TakeFailure();
    }
    run.Failed(*failure);
    // Refused, or failed before any hook ran: going on would fail the same way.
    if (call.taken == before) return;
  }
}

std::unique_ptr<LuaResult> LuaTable::RunHook(LuaHook hook) const {
  struct One final : LuaHookRun {
    const LuaTable* table;
    std::unique_ptr<LuaResult> failure;
    explicit One(const LuaTable* t) : table(t) {}
    const LuaTable* Peek() noexcept override { return table; }
    void Take() noexcept override { table = nullptr; }
    void Failed(const LuaResult& result) override { failure = std::make_unique<LuaResult>(result); }
  } one(this);
  RunHooks(hook, one);
  return std::move(one.failure);
}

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
