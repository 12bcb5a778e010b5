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
  LuaResult CallField(std::string_view name, std::span<const Value> args, bool withSelf) const;

  std::shared_ptr<LuaCore> core_;
  LuaCallGate* gate_;  // the core's
  int ref_;
};

}  // namespace platform
