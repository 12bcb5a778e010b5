#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

#include "platform/lua/LuaCall.h"
#include "platform/lua/LuaLoader.h"
#include "platform/lua/LuaResult.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Value.h"

struct lua_State;

namespace platform {

class LuaCore;

// The owner of one interpreter state, with the standard libraries, the
// class binding and the chain of script loaders. Main thread only: a call
// from another thread is refused and logged.
//
// Every call into scripts runs in protected mode with a traceback handler;
// errors come back in the LuaResult, never as exceptions. Closing the state
// (or destroying this object) turns every LuaFunction and LuaTable made from
// it inert.
class LuaState {
 public:
  // The registry must outlive the state.
  explicit LuaState(const ClassRegistry& registry = ClassRegistry::Global());
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  bool IsOpen() const;
  // Closes the interpreter. Asked for from inside a call into it (a host
  // function the scripts called), it takes effect when the host's outermost
  // call returns. Destroy the LuaState itself only outside calls into it.
  void Close();
  // The raw state, for the host's own C functions (wrap them in LuaSafe);
  // null once closed.
  lua_State* handle() const;
  const ClassRegistry& registry() const;

  // Compiles and runs a chunk of source text (precompiled chunks are
  // refused) and returns its results.
  LuaResult DoString(std::string_view code, std::string_view chunkName = "=(string)");
  LuaResult DoBuffer(std::span<const std::uint8_t> bytes, std::string_view chunkName);
  // Loads a script through the host's searchers (not Lua's own) and runs it.
  LuaResult DoFile(std::string_view name);

  // Calls the function at a dotted path from the globals ("Start",
  // "game.Update", "Vorno.Game.Player.Broadcast") with the arguments.
  LuaResult Call(std::string_view path, std::span<const Value> args = {});
  LuaResult Call(std::string_view path, std::initializer_list<Value> args) {
    return Call(path, std::span<const Value>(args.begin(), args.size()));
  }
  // The typed call by path (see LuaFunction::Run): the path is split once
  // and its parts kept interned, so a call every frame looks up no more
  // than the tables on the way.
  template <class R = void, class... A>
  LuaReturn<R> Run(std::string_view path, const A&... args) {
    return LuaRun<R>(*core_, *gate_, [path](LuaCallFrame& frame) { return frame.PushPath(path); }, args...);
  }

  // Reads and writes a value by dotted path ("package.path"). Reads hold
  // tables and functions by reference; a write makes missing tables on the
  // way and fails (false) when a part of the path is not a table.
  Value GetGlobal(std::string_view path);
  bool SetGlobal(std::string_view path, const Value& value);
  // A host function as a global: its arguments arrive as Values (tables held
  // by reference, as LuaTable; HostForm gives their copy).
  bool SetFunction(std::string_view path, HostFunction function);

  // Adds a searcher to the chain of script loaders. Host searchers are asked
  // in the order added, after package.preload and before Lua's own file
  // searcher, so a script the host finds never reaches the stock loader.
  void AddSearcher(LuaSearcher searcher);

  // Installs a registered class under its full name; false for a name the
  // registry does not know (or one whose namespace is taken by another value).
  bool BindClass(std::string_view fullName);
  // Installs every registered class, in registration order; returns how many.
  int BindAll();
  // Installs the scripts' lookup of a class by full name as a global
  // function: (name) -> class table, or nil for classes the host did not
  // register. Classes not installed under their names are reachable only so.
  bool InstallClassLookup(std::string_view path);
  // Makes the installed classes of one namespace reachable by their short names.
  int ImportNamespace(std::string_view ns);

 private:
  std::shared_ptr<LuaCore> core_;
  LuaCallGate* gate_;  // the core's
};

}  // namespace platform
