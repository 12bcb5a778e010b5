#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaResult.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

struct lua_State;

// The one Lua environment of the client. It owns an interpreter state of the
// binding layer, hooks the client's script loader into it, registers the
// export list, offers the scripts the global `using`, and appends the
// script folder of the asset root to package.path.
//
// Every script the environment loads (the entry script and every module a
// script requires) is read from the script folder (the asset root's "lua/",
// in debug mode the application folder's "Lua/"), else from the packaged
// folder's "lua/", and deciphered in place before it is compiled (not in
// debug mode). Module names reach nothing else: a name that is rooted, has
// an empty, "." or ".." part or leads out through a link is a "module not
// found" error, and Lua's own searchers (package.path, package.cpath) are
// not in the chain.
//
// The interpreter is kept by a hidden scene object made with the
// environment and kept across scene loads; Dispose destroys that object,
// which closes the interpreter at the end of the frame. Main thread only.
// The scripts may hold the environment (API.env) but see none of its members.
class Lua : public platform::HostObject, public std::enable_shared_from_this<Lua> {
 public:
  static constexpr std::string_view kClassName = "Lua";
  // The hidden object that keeps the interpreter.
  static constexpr std::string_view kKeeperName = "_KX_LUA_ENV";
  // The global through which the scripts look up any host class by its full
  // name, also one that is not on the export list.
  static constexpr std::string_view kClassLookupName = "GetClass";

  // Namespaces `using` has imported into the current environment.
  static std::set<std::string, std::less<>> ms_includedFiles;

  // Makes the interpreter, its keeper object (when an engine is running) and
  // hooks luaLoader into its chain of loaders.
  Lua();
  ~Lua() override;
  Lua(const Lua&) = delete;
  Lua& operator=(const Lua&) = delete;

  std::string_view ClassName() const override { return kClassName; }
  bool IsAlive() const override { return state_->IsOpen(); }

  // Registers the export list as a step sequence on the keeper object, over
  // one or more frames, then registers `using`, extends package.path and
  // calls `complete`. Returns at once. Without a running engine everything
  // happens inside the call.
  void init(std::function<void()> complete);
  // All of init's steps have run.
  bool ready() const { return ready_; }

  // The loader: the bytes of the script `fn` ("game", "ui.main",
  // "ui/main.lua"), read and deciphered. Throws when the name leaves the
  // script folders ("module ... not found") or the script cannot be read or
  // deciphered. absoluteFn is left as it is.
  static platform::ByteVector luaLoader(std::string_view fn, std::string& absoluteFn);

  // Loads the script through the loader chain and runs it; its first result,
  // or none. A failure is logged as an error (FormatException) and gives none.
  // returnCall is ignored.
  platform::Value DoFile(std::string_view fn, const platform::Value& returnCall = {});
  // The same without the log: every result, or the failure.
  platform::LuaResult Run(std::string_view fn);

  // Globals by dotted path ("package.path"). Reads hold tables and
  // functions by reference.
  platform::Value Get(std::string_view path) const;
  bool Set(std::string_view path, const platform::Value& value);
  class Slot {
   public:
    Slot(Lua& owner, std::string_view path) : owner_(owner), path_(path) {}
    operator platform::Value() const { return owner_.Get(path_); }  // NOLINT(google-explicit-constructor)
    Slot& operator=(const platform::Value& value) {
      owner_.Set(path_, value);
      return *this;
    }

   private:
    Lua& owner_;
    std::string path_;
  };
  Slot operator[](std::string_view path) { return Slot(*this, path); }
  platform::Value operator[](std::string_view path) const { return Get(path); }

  // The global function of that name, or null.
  std::shared_ptr<platform::LuaFunction> GetFunction(std::string_view fn) const;

  // Forgets the imported namespaces and destroys the keeper object; the
  // interpreter closes at the end of the frame (at once without an engine).
  void Dispose();

  // The body of `using`: imports a namespace's classes by their short names
  // once per environment; the first time it returns how many were imported,
  // later calls return nothing.
  static int import(lua_State* L);

  // The log text of a failed script call: the message, a line break, then
  // "Lua (at " + the source without its last two characters + ")", or
  // "<no source>" when there is no source. The source of a failed call is
  // its script traceback, ended by a CR LF pair, so the whole traceback is
  // shown; a failure that never ran (a load or compile error) has none.
  static std::string FormatException(std::string_view message, std::string_view source);
  static std::string FormatException(const platform::LuaResult& failure);

  platform::LuaState& state() const { return *state_; }

 private:
  static platform::Routine Starting(std::weak_ptr<Lua> self, std::function<void()> complete);
  void RegisterExportList(std::size_t first, std::size_t count);
  // Installs one listed class, and the enumerations nested in it, for the scripts.
  void Publish(std::string_view fullName);
  void StartUp();
  static void Complete(const std::function<void()>& complete);

  std::shared_ptr<platform::LuaState> state_;
  platform::Handle<platform::GameBehaviour> keeper_;
  bool ready_ = false;
};
