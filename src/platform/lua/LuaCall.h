#pragma once

// The typed way from the host into a script function, for calls made every
// frame: the arguments pushed as they are, no Value made for a number or a
// text, one result read as the type asked for, and a failure record made
// only when the call fails. Used through LuaFunction::Run and LuaState::Run.

#include <lua.hpp>

#include <atomic>
#include <concepts>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

#include "platform/lua/LuaResult.h"
#include "platform/lua/LuaValue.h"
#include "platform/runtime/ValueConvert.h"

namespace platform {

class LuaCore;
struct LuaPath;

// The traceback error handler of every protected call from the host.
int LuaTracebackHandler(lua_State* L);

// The part of a state's core every call from the host goes through: the
// state, whether it is open, whose thread it is on, released slots waiting
// to be let go, and the calls under way (a close asked for meanwhile waits
// for the outermost one). Kept where a call frame sees it, so going in and
// out of a call costs no function call of its own.
struct LuaCallGate {
  lua_State* L = nullptr;
  // A thread of the state kept for the host's callbacks, whose stack holds
  // only the traceback handler (at index 1) while it is idle: a callback
  // that finds it idle runs there without pushing a handler, checking the
  // stack or setting it back. Busy while such a call runs; a callback made
  // meanwhile (from inside a script) goes through a frame on L.
  lua_State* caller = nullptr;
  bool callerBusy = false;
  std::atomic<bool> open{false};
  std::atomic<bool> hasReleased{false};
  std::thread::id owner = std::this_thread::get_id();
  int callDepth = 0;
  bool closeRequested = false;

  bool OnOwnerThread() const { return std::this_thread::get_id() == owner; }
  // Open, on its thread, and no released slot waits: a call may go in at once.
  bool Ready() const {
    return open.load(std::memory_order_acquire) && !hasReleased.load(std::memory_order_acquire) && OnOwnerThread();
  }
};

// The result of a typed call: its first result as R (R's default when the
// function gave none), or the failure with its traceback.
template <class R>
struct LuaReturn {
  bool ok = false;
  R value{};
  std::unique_ptr<LuaResult> failure;  // set only when the call failed
  explicit operator bool() const { return ok; }
};
template <>
struct LuaReturn<void> {
  bool ok = false;
  std::unique_ptr<LuaResult> failure;
  explicit operator bool() const { return ok; }
};

// One call from the host into the state, from the check that it may be
// made to the stack set back. Main thread only, like every call.
class LuaCallFrame {
 public:
  // Refused (and logged, as every refusal is) when the state is closed or
  // this is not its thread; else ready for the function and `nargs`
  // arguments to be pushed.
  LuaCallFrame(LuaCore& core, LuaCallGate& gate, int nargs) : core_(&core), gate_(&gate) {
    if (!gate.Ready() && !Admit()) [[unlikely]] return;
    lua_State* L = gate.L;
    base_ = lua_gettop(L);
    if (!lua_checkstack(L, nargs + 3)) [[unlikely]] {
      Refuse("Lua stack overflow");
      return;
    }
    lua_pushcfunction(L, &LuaTracebackHandler);
    handler_ = base_ + 1;
    ++gate.callDepth;
    entered_ = true;
    L_ = L;
  }
  ~LuaCallFrame() {
    if (!entered_) return;
    if (!restored_) lua_settop(gate_->L, base_);
    if (--gate_->callDepth == 0 && gate_->closeRequested) [[unlikely]] CloseAsked();  // the last thing
  }
  LuaCallFrame(const LuaCallFrame&) = delete;
  LuaCallFrame& operator=(const LuaCallFrame&) = delete;

  // The thread to push onto; null when refused or failed.
  lua_State* state() const { return L_; }
  // Pushes the function in a registry slot.
  bool PushFunction(int ref) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, ref);
    return true;
  }
  // Pushes the function at a dotted path from the globals.
  bool PushPath(std::string_view path);
  // Pushes the function table[name] of the table in a registry slot; false
  // with `absent` set (and no failure) when that field is not a function.
  bool PushField(int tableRef, std::string_view name, bool& absent);
  // Pushes a chunk of source text, compiled.
  bool PushChunk(std::span<const std::uint8_t> bytes, std::string_view chunkName);
  // Calls what was pushed with its arguments in protected mode with the
  // traceback handler, keeping one result on top. False on an error.
  bool Call(int nargs) {
    if (lua_pcall(L_, nargs, 1, handler_) == LUA_OK) return true;
    Failed();
    return false;
  }
  // The same keeping every result, which the LuaResult holds.
  LuaResult CallAll(int nargs);
  // Ends the call as failed, with the message.
  void Fail(std::string message);
  std::unique_ptr<LuaResult> TakeFailure();

 private:
  void Failed();  // the error on top becomes the failure
  [[gnu::cold]] bool Admit();  // the gate was not ready: whether the call may go in after all
  [[gnu::cold]] void Refuse(const char* why);
  [[gnu::cold]] void CloseAsked();
  bool PushPathSlowly(const LuaPath& path, std::size_t at, int type);

  LuaCore* core_;
  LuaCallGate* gate_;
  lua_State* L_ = nullptr;
  int base_ = 0;
  int handler_ = 0;
  bool entered_ = false;
  bool restored_ = false;  // the stack is back at base already
  std::unique_ptr<LuaResult> failure_;
};

// An argument pushed as it is: the common kinds directly, anything else as
// its Value (ValueConvert) would be.
template <class T>
void LuaPushArgument(lua_State* L, const T& value) {
  if constexpr (std::is_same_v<T, Value>) {
    LuaPush(L, value);
  } else if constexpr (std::is_same_v<T, bool>) {
    lua_pushboolean(L, value);
  } else if constexpr (std::is_integral_v<T> && (std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t))) {
    lua_pushinteger(L, static_cast<lua_Integer>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    lua_pushnumber(L, static_cast<lua_Number>(value));
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    const std::string_view text(value);
    lua_pushlstring(L, text.data(), text.size());
  } else {
    LuaPush(L, ValueConvert<T>::To(value));
  }
}

[[noreturn]] void LuaResultOutOfRange();

// The first result read as R, as a host callback of result type R reads it
// (its Value coerced to R's kind): numbers, flags and texts of the usual
// kinds straight off the stack, the rest through a Value.
template <class R>
R LuaReadResult(lua_State* L, int index) {
  if constexpr (std::is_same_v<R, Value>) {
    return LuaToValue(L, index, LuaTables::Reference);
  } else if constexpr (std::is_same_v<R, bool>) {
    if (lua_type(L, index) == LUA_TBOOLEAN) return lua_toboolean(L, index) != 0;
  } else if constexpr (std::is_integral_v<R> && std::is_signed_v<R>) {
    if (lua_isinteger(L, index)) {
      const std::int64_t integer = lua_tointegerx(L, index, nullptr);
      if (!std::in_range<R>(integer)) LuaResultOutOfRange();
      return static_cast<R>(integer);
    }
  } else if constexpr (std::is_floating_point_v<R>) {
    if (lua_type(L, index) == LUA_TNUMBER) return static_cast<R>(lua_tonumber(L, index));
  } else if constexpr (std::is_same_v<R, std::string>) {
    if (lua_type(L, index) == LUA_TSTRING) {
      std::size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      return std::string(text, length);
    }
  }
  if constexpr (!std::is_same_v<R, Value>) {
    const Value result = LuaToValue(L, index, LuaTables::Reference);
    return R(ValueConvert<R>::From(CoerceArgument(ValueConvert<R>::Spec(), result)));
  }
}

// Pushes `push`'s function, then the arguments, calls, and reads the result.
template <class R, class Push, class... A>
LuaReturn<R> LuaRun(LuaCore& core, LuaCallGate& gate, Push&& push, const A&... args) {
  LuaReturn<R> out;
  LuaCallFrame frame(core, gate, static_cast<int>(sizeof...(A)));
  if (frame.state() && push(frame)) {
    try {
      (LuaPushArgument(frame.state(), args), ...);
    } catch (const std::exception& e) {
      frame.Fail(std::string("cannot call the script function: ") + e.what());
    }
    if (frame.state() && frame.Call(static_cast<int>(sizeof...(A)))) {
      try {
        if constexpr (!std::is_void_v<R>) out.value = LuaReadResult<R>(frame.state(), -1);
        out.ok = true;
      } catch (const std::exception& e) {
        frame.Fail(std::string("cannot read the script function's result: ") + e.what());
      }
    }
  }
  if (!out.ok) out.failure = frame.TakeFailure();
  return out;
}

}  // namespace platform
