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
  bool usingUpdate = false;
  bool usingFixedUpdate = false;
  std::shared_ptr<platform::LuaTable> table;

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

  // A table is bound and its state is still open.
  bool Bound() const { return table && table->IsAlive(); }

 protected:
  // Runs the script and binds its table; false when nothing was bound.
  bool BindScript(std::string_view fn);
  // The per-frame call: looked up by name every time, so a script that
  // replaces its function is heard at once.
  void CallHook(std::string_view function);
  void ReportFailure(const platform::LuaResult* failure, std::string_view function) const;
};
