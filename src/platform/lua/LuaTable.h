#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "platform/lua/LuaCall.h"
#include "platform/lua/LuaResult.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/HeldTable.h"
#include "platform/runtime/Value.h"

struct lua_State;

namespace platform {

class LuaCore;

// The per-frame hooks the host calls on script tables every frame; each
// state holds their names interned, so finding one compares no text.
enum class LuaHook : int { Update = 0, FixedUpdate = 1, LateUpdate = 2 };
inline constexpr int kLuaHookCount = 3;
std::string_view LuaHookName(LuaHook hook);

class LuaTable;

// The tables one LuaTable::RunHooks goes through, handed out one by one.
// Peek and Take are called from inside the state (between script calls), so
// they must not throw; Failed is called outside it.
class LuaHookRun {
 public:
  // The next table, or null when the run is over.
  virtual const LuaTable* Peek() noexcept = 0;
  // The table Peek gave is being called.
  virtual void Take() noexcept = 0;
  // The table last taken raised, or the call into the state was refused.
  virtual void Failed(const LuaResult& failure) = 0;

 protected:
  ~LuaHookRun() = default;
};

// A script table the host holds by reference: a behaviour's table, what a
// chunk returned, and every table that reaches an untyped host value (the
// bus, delegates, platform::Value parameters, records), so the next script
// to get it gets the same table. A host parameter of type
// std::shared_ptr<LuaTable> takes it too. Main thread only; once its state
// has closed the handle is dead (IsAlive false) and reads as none.
class LuaTable final : public HeldTable {
 public:
  static constexpr std::string_view kClassName = "platform.LuaTable";
  static constexpr ParamKind kParamKind = ParamKind::ScriptTable;

  // The table at `index` of a state made by LuaState.
  static std::shared_ptr<LuaTable> FromStack(lua_State* L, int index);

  LuaTable(std::shared_ptr<LuaCore> core, int ref);
  ~LuaTable() override;
  LuaTable(const LuaTable&) = delete;
  LuaTable& operator=(const LuaTable&) = delete;

  std::string_view ClassName() const override { return kClassName; }
  bool IsAlive() const override;

  // Raw reads and writes of one field; tables and functions read by reference.
  Value Get(std::string_view key) const;
  bool Set(std::string_view key, const Value& value);
  bool HasFunction(std::string_view name) const;

  // table[name](args...), and table[name](table, args...), in protected mode.
  LuaResult Call(std::string_view name, std::span<const Value> args = {}) const;
  LuaResult CallMethod(std::string_view name, std::span<const Value> args = {}) const;
  // The typed call of table[name](args...) for per-frame callers (see
  // LuaFunction::Run). When the field is not a function nothing is called:
  // `absent` is set, and the result is not ok and carries no failure.
  template <class R = void, class... A>
  LuaReturn<R> RunField(std::string_view name, bool& absent, const A&... args) const {
    absent = false;
    return LuaRun<R>(
        *core_, *gate_, [this, name, &absent](LuaCallFrame& frame) { return frame.PushField(ref_, name, absent); },
        args...);
  }

  // table[hook]() for every table `run` hands out that lives in this
  // table's state, inside one call into the state: the per-frame pass over
  // script behaviours. Each function is looked up when its turn comes (a
  // script that replaces its function is heard at the next call), by the
  // name the state holds interned; a field that is not a function is
  // skipped. A hook that raises is reported to `run` with its traceback and
  // the run goes on with the next table.
  void RunHooks(LuaHook hook, LuaHookRun& run) const;
  // The same for this table alone: null when it ran (or had no such
  // function), else the failure.
  std::unique_ptr<LuaResult> RunHook(LuaHook hook) const;

  // A copy as a list or dictionary (see LuaValue.h); throws ScriptError
  // when it cannot cross, or off the main thread or once the state has closed.
  Value Copy() const override;
  // The same, none (and a logged error) when it cannot cross.
  Value ToValue() const;
  // Both handles hold the same table.
  bool Same(const LuaTable& other) const;

  // Pushes the table onto L, a thread of its own state; false (nothing
  // pushed) for any other state or once the state has closed.
  bool Push(lua_State* L) const;

 private:
  static int RunHooksBody(lua_State* L);
  LuaResult CallField(std::string_view name, std::span<const Value> args, bool withSelf) const;

  std::shared_ptr<LuaCore> core_;
  LuaCallGate* gate_;  // the core's
  int ref_;
};

}  // namespace platform
