#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/lua/LuaTable.h"
#include "platform/runtime/Value.h"

class Lua;

// A scene component whose behaviour is a script table: DoFile runs a
// script, binds the table it returns (with "this", "transform" and
// "gameObject" put in), and from then on functions of the table are called
// by name; a missing one is skipped. "Update" and "FixedUpdate" run while
// usingUpdate and usingFixedUpdate are set. Main thread only.
class LuaBehaviour : public platform::GameBehaviour {
  PLATFORM_CLASS("LuaBehaviour")

 public:
  LuaBehaviour() { UseHooks(platform::kHookUpdate | platform::kHookLateUpdate); }

  bool usingUpdate = false;
  std::shared_ptr<platform::LuaTable> table;

  // Off: the fixed steps do not visit this behaviour at all.
  bool usingFixedUpdate() const { return (usedHooks() & platform::kHookFixedUpdate) != 0; }
  void SetUsingFixedUpdate(bool on) {
    UseHooks(on ? usedHooks() | platform::kHookFixedUpdate : usedHooks() & ~platform::kHookFixedUpdate);
  }

  // API.AssetRoot + "asset/" + target platform + "/", read each time; none
  // while there is no asset root.
  virtual std::optional<std::string> AssetPath() const;
  std::shared_ptr<Lua> env() const;

  virtual void DoFile(std::string_view fn);
  // table[function]() with no arguments; whatever it returns is dropped.
  void CallMethod(std::string_view function);
  // table[function](args...); its first result.
  platform::Value CallMethod(std::string_view function, const platform::ValueList& args);
  void SetEnv(std::string_view key, const platform::Value& val, bool isGlobal);
  std::shared_ptr<platform::LuaTable> GetChunk() const { return Bound() ? table : nullptr; }
  void DestroyMe();
  static std::string FormatException(std::string_view message, std::string_view source);

  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // The engine's pass hands each run of script behaviours over at once:
  // those of one script state have their hooks called inside one call into
  // it (platform::ComponentType).
  using PassClass = LuaBehaviour;
  static std::size_t RunPass(std::uint32_t hook, platform::GameBehaviour* const* behaviours, std::size_t count);

  // A table is bound and its state is still open.
  bool Bound() const { return table && table->IsAlive(); }

 protected:
  // Runs the script and binds its table; false when nothing was bound.
  bool BindScript(std::string_view fn);
  void CallHook(std::string_view function);
  // A per-frame hook of this behaviour alone (LuaTable::RunHook).
  void RunHook(platform::LuaHook hook);
  // Whether the hook is to be called now: its flag is on and a live table is bound.
  bool Runs(std::uint32_t hook);

 private:
  class PassRun;
  void ReportFailure(const platform::LuaResult* failure, std::string_view function) const;
};
