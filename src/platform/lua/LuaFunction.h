#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "platform/lua/LuaCall.h"
#include "platform/lua/LuaResult.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Value.h"

struct lua_State;

namespace platform {

class LuaCore;

// A script function the host holds as a callback. Two handles made from the
// same script function are equal (Equals, Key), so a listener a script adds
// is found again when it removes it.
//
// Calls run on the main thread only, in protected mode with a traceback: a
// script error is logged and the call returns none. Once its state has
// closed the handle is inert: calls do nothing and return none (logged once).
class LuaFunction final : public Callable {
 public:
  static constexpr std::string_view kClassName = "platform.LuaFunction";

  // The function at `index` of a state made by LuaState.
  static std::shared_ptr<LuaFunction> FromStack(lua_State* L, int index);

  LuaFunction(std::shared_ptr<LuaCore> core, int ref, std::uint64_t id);
  ~LuaFunction() override;
  LuaFunction(const LuaFunction&) = delete;
  LuaFunction& operator=(const LuaFunction&) = delete;

  std::string_view ClassName() const override { return kClassName; }
  // Its state is still open.
  bool IsAlive() const override;
  // The first result; none on an error (logged with its traceback) and when inert.
  Value Invoke(std::span<const Value> args) override;
  // The same with the arguments pushed as they are and the result dropped.
  void Fire(const ArgumentSource& args) override;
  // Every result, or the error; nothing is logged.
  LuaResult Call(std::span<const Value> args) const;
  // The typed call for per-frame callers: the arguments pushed as they are
  // (numbers, flags and texts as themselves; anything else as its Value),
  // the first result read as R (void for none), a failure record made only
  // on failure; nothing is logged.
  //   auto sum = add->Run<std::int64_t>(1, 2);  // sum.ok, sum.value, sum.failure
  template <class R = void, class... A>
  LuaReturn<R> Run(const A&... args) const {
    return LuaRun<R>(*core_, *gate_, [this](LuaCallFrame& frame) { return frame.PushFunction(ref_); }, args...);
  }
  bool Equals(const Callable& other) const override;

  // For a host function the scripts called, on the state's own thread L:
  // calls this function with the `count` values from stack index `first` as
  // they are (no copy as values), in protected mode with the traceback
  // handler at stack index `handler`; its results are dropped and the stack
  // is left as it was. A failure is logged with its traceback, as Invoke
  // does. False, with nothing called, when the function is not of L's state
  // or the state is closed.
  bool CallWithStackArguments(lua_State* L, int handler, int first, int count) const;

  // The script function's identity, unique in the process.
  std::uint64_t id() const { return id_; }
  // The identity as a delegate key, for host callback types built on it.
  DelegateKey Key() const { return DelegateKey::Tagged(&kClassName, id_); }
  std::pair<const void*, std::uint64_t> DelegateIdentity() const override { return {&kClassName, id_}; }
  // The script function a delegate made from one calls (its Subject), or null.
  template <class D>
  static const LuaFunction* Of(const D& delegate) {
    return delegate.Key().receiver == &kClassName ? static_cast<const LuaFunction*>(delegate.Subject()) : nullptr;
  }

  // Pushes the function onto L, a thread of its own state; false (nothing
  // pushed) for any other state or once the state has closed.
  bool Push(lua_State* L) const;

 private:
  // Callbacks of up to this many arguments may run on the state's idle
  // callback thread, whose handler is at this index.
  static constexpr std::size_t kLeanArguments = 12;
  static constexpr int kCallerHandler = 1;
  void FireOnCaller(const ArgumentSource& args, int count);
  // Out of line, so the usual call does not set up its frame.
  [[gnu::noinline]] void FireInFrame(const ArgumentSource& args, int count);

  std::shared_ptr<LuaCore> core_;
  LuaCallGate* gate_;  // the core's
  int ref_;
  std::uint64_t id_;
  // The last host object Fire pushed and the registry slot holding its
  // userdata (the one of the state's object cache, so identity stays): the
  // next push of that object reads the slot. The slot keeps the userdata,
  // and the object's memory, while this handle lives or until another
  // object takes its place; a destroyed object still crosses as nil.
  const HostObject* lastObject_ = nullptr;
  int lastBox_ = LUA_NOREF;
  mutable std::atomic<bool> reportedInert_{false};
};

}  // namespace platform
