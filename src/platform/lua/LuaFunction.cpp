#include "platform/lua/LuaFunction.h"

#include <exception>

#include "platform/engine/Log.h"
#include "platform/lua/LuaCore.h"
#include "platform/lua/LuaValue.h"
#include "platform/runtime/TypedCall.h"

namespace platform {

namespace {

// A host caller's arguments pushed straight onto the stack. The userdata of
// the last object pushed is remembered by its function: a host event calls
// its listener with the same object again and again (a button's own object),
// and a registry slot is quicker to read than the object cache.
class StackSink final : public ArgumentSink {
 public:
  StackSink(lua_State* L, const HostObject*& lastObject, int& lastBox)
      : L_(L), lastObject_(lastObject), lastBox_(lastBox) {}
  void Bool(bool value) override { lua_pushboolean(L_, value); }
  void Integer(std::int64_t value) override { lua_pushinteger(L_, static_cast<lua_Integer>(value)); }
  void Number(double value) override { lua_pushnumber(L_, static_cast<lua_Number>(value)); }
  void Text(std::string_view value) override { lua_pushlstring(L_, value.data(), value.size()); }
  bool Known(const HostObject& object) override {
    if (&object == lastObject_ && object.IsAlive()) {
      lua_rawgeti(L_, LUA_REGISTRYINDEX, lastBox_);
      return true;
    }
    if (!lua_checkstack(L_, 3) || !LuaPushKnownObject(L_, object)) return false;
    lua_pushvalue(L_, -1);
    const int box = luaL_ref(L_, LUA_REGISTRYINDEX);
    if (lastBox_ != LUA_NOREF) luaL_unref(L_, LUA_REGISTRYINDEX, lastBox_);
    lastObject_ = &object;
    lastBox_ = box;
    return true;
  }
  void Put(const Value& value) override { LuaPush(L_, value); }

 private:
  lua_State* L_;
  const HostObject*& lastObject_;
  int& lastBox_;
};

std::uint64_t NextFunctionId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

std::shared_ptr<LuaFunction> LuaFunction::FromStack(lua_State* L, int index) {
  LuaCore& core = LuaCore::Of(L);
  index = lua_absindex(L, index);
  // One identity per script function, kept beside it in a weak table: while
  // any handle lives the function lives, and so does its entry.
  lua_rawgetp(L, LUA_REGISTRYINDEX, lua_keys::FunctionIds());
  lua_pushvalue(L, index);
  std::uint64_t id = 0;
  if (lua_rawget(L, -2) == LUA_TNUMBER) {
    id = static_cast<std::uint64_t>(lua_tointeger(L, -1));
  } else {
    id = NextFunctionId();
    lua_pushvalue(L, index);
    lua_pushinteger(L, static_cast<lua_Integer>(id));
    lua_rawset(L, -4);
  }
  lua_pop(L, 2);
  lua_pushvalue(L, index);
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  return std::make_shared<LuaFunction>(core.shared_from_this(), ref, id);
}

LuaFunction::LuaFunction(std::shared_ptr<LuaCore> core, int ref, std::uint64_t id)
    : core_(std::move(core)), gate_(&core_->gate), ref_(ref), id_(id) {}

LuaFunction::~LuaFunction() {
  core_->ReleaseRef(ref_);
  if (lastBox_ != LUA_NOREF) core_->ReleaseRef(lastBox_);
}

bool LuaFunction::IsAlive() const { return core_->open(); }

bool LuaFunction::Push(lua_State* L) const {
  if (!core_->open() || &LuaCore::Of(L) != core_.get()) return false;
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  return true;
}

LuaResult LuaFunction::Call(std::span<const Value> args) const {
  const int count = static_cast<int>(args.size());
  LuaCallFrame frame(*core_, core_->gate, count);
  if (!frame.state()) return std::move(*frame.TakeFailure());
  frame.PushFunction(ref_);
  try {
    for (const Value& arg : args) LuaPush(frame.state(), arg);
  } catch (const std::exception& e) {
    return LuaResult::Failure(std::string("cannot call the script function: ") + e.what());
  }
  return frame.CallAll(count);
}

// One result, so the usual call builds no LuaResult unless it fails.
Value LuaFunction::Invoke(std::span<const Value> args) {
  if (!core_->open()) {
    if (!reportedInert_.exchange(true)) Log::Warning("Lua: a script function was called after its state closed");
    return {};
  }
  const int count = static_cast<int>(args.size());
  LuaCallFrame frame(*core_, core_->gate, count);
  if (frame.state()) {
    frame.PushFunction(ref_);
    try {
      for (const Value& arg : args) LuaPush(frame.state(), arg);
    } catch (const std::exception& e) {
      frame.Fail(std::string("cannot call the script function: ") + e.what());
    }
    if (frame.state() && frame.Call(count)) {
      try {
        return LuaToValue(frame.state(), -1, LuaTables::Reference);
      } catch (const std::exception& e) {
        frame.Fail(std::string("cannot read the script function's result: ") + e.what());
      }
    }
  }
  Log::Error(frame.TakeFailure()->Describe());
  return {};
}

void LuaFunction::Fire(const ArgumentSource& args) {
  const std::size_t count = args.Count();
  LuaCallGate& gate = *gate_;
  if (gate.Ready() && !gate.callerBusy && count <= kLeanArguments) [[likely]] {
    FireOnCaller(args, static_cast<int>(count));
    return;
  }
  FireInFrame(args, static_cast<int>(count));
}

// On the idle callback thread: its handler sits at index 1 and the room a
// thread starts with holds the function and a few arguments, so the call
// needs neither a pushed handler nor a stack check, and a call that
// succeeds leaves the stack as it found it.
void LuaFunction::FireOnCaller(const ArgumentSource& args, int count) {
  LuaCallGate& gate = *gate_;
  lua_State* L = gate.caller;
  gate.callerBusy = true;
  ++gate.callDepth;
  struct Leave {
    LuaCallGate& gate;
    LuaCore& core;
    ~Leave() {
      gate.callerBusy = false;
      if (--gate.callDepth == 0 && gate.closeRequested) [[unlikely]] core.Close();  // the last thing
    }
  } leave{gate, *core_};
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  try {
    StackSink sink(L, lastObject_, lastBox_);
    args.Write(sink);
  } catch (const std::exception& e) {
    lua_settop(L, kCallerHandler);
    Log::Error(LuaResult::Failure(std::string("cannot call the script function: ") + e.what()).Describe());
    return;
  }
  if (lua_pcall(L, count, 0, kCallerHandler) != LUA_OK) [[unlikely]] {
    LuaResult failure;
    LuaSplitError(L, -1, failure);
    lua_settop(L, kCallerHandler);
    Log::Error(failure.Describe());
  }
}

void LuaFunction::FireInFrame(const ArgumentSource& args, int count) {
  if (!core_->open()) {
    if (!reportedInert_.exchange(true)) Log::Warning("Lua: a script function was called after its state closed");
    return;
  }
  LuaCallFrame frame(*core_, core_->gate, count);
  if (frame.state()) {
    frame.PushFunction(ref_);
    try {
      StackSink sink(frame.state(), lastObject_, lastBox_);
      args.Write(sink);
    } catch (const std::exception& e) {
      frame.Fail(std::string("cannot call the script function: ") + e.what());
    }
    if (frame.state() && frame.Call(count)) return;
  }
  Log::Error(frame.TakeFailure()->Describe());
}

bool LuaFunction::CallWithStackArguments(lua_State* L, int handler, int first, int count) const {
  if (!core_->open() || &LuaCore::Of(L) != core_.get() || !lua_checkstack(L, count + 1)) return false;
  const int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  for (int i = 0; i < count; ++i) lua_pushvalue(L, first + i);
  if (lua_pcall(L, count, 0, handler) != LUA_OK) [[unlikely]] {
    LuaResult failure;
    LuaSplitError(L, -1, failure);
    lua_settop(L, top);
    Log::Error(failure.Describe());
  }
  return true;
}

bool LuaFunction::Equals(const Callable& other) const {
  const auto* function = dynamic_cast<const LuaFunction*>(&other);
  return function && function->id_ == id_;
}

}  // namespace platform
