#pragma once

// Internal to the binding layer: what one interpreter state, its class
// bindings and the host's handles into it (LuaFunction, LuaTable) share.

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/lua/LuaCall.h"
#include "platform/lua/LuaLoader.h"
#include "platform/lua/LuaResult.h"
#include "platform/lua/LuaTable.h"
#include "platform/runtime/ClassRegistry.h"

namespace platform {

// Keys of the state's own entries in the Lua registry (light userdata).
namespace lua_keys {
inline const void* FunctionIds() {  // weak keys: script function -> its identity number
  static const char key = 0;
  return &key;
}
}  // namespace lua_keys

struct LuaNameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
template <class V>
using LuaNameMap = std::unordered_map<std::string, V, LuaNameHash, std::equal_to<>>;

// A dotted path from the globals ("game.Update"), split once: its parts as
// interned names in registry slots.
struct LuaPath {
  struct Part {
    std::string name;
    int ref = LUA_NOREF;
  };
  std::string text;
  std::vector<Part> parts;
};

// A host class installed in one state.
struct LuaBoundClass {
  const ClassInfo* info = nullptr;
  int metatable = LUA_NOREF;   // registry slot of the instance metatable
  int classTable = LUA_NOREF;  // registry slot of the class table
  bool published = false;      // placed under its full name in the globals
};

class LuaCore : public std::enable_shared_from_this<LuaCore> {
 public:
  explicit LuaCore(const ClassRegistry& registry);
  LuaCore(const LuaCore&) = delete;
  LuaCore& operator=(const LuaCore&) = delete;
  ~LuaCore();

  // The core of a state made by LuaState (any of its threads).
  static LuaCore& Of(lua_State* L) { return **static_cast<LuaCore**>(lua_getextraspace(L)); }

  lua_State* main() const { return gate.L; }
  bool open() const { return gate.open.load(std::memory_order_acquire); }
  bool OnOwnerThread() const { return gate.OnOwnerThread(); }
  // Closes the state; asked for while the host is inside a call into it (a
  // host function the scripts called closing their own state), it closes
  // when that outermost call returns.
  void Close();

  // A call from the host into the state begins and ends (see CallScope).
  void EnterCall() { ++gate.callDepth; }
  void LeaveCall() {
    if (--gate.callDepth == 0 && gate.closeRequested) Close();
  }

  // Marks a call from the host into the state for as long as it lives.
  class CallScope {
   public:
    explicit CallScope(LuaCore& core) : core_(core) { core_.EnterCall(); }
    ~CallScope() { core_.LeaveCall(); }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

   private:
    LuaCore& core_;
  };

  // Lets go of a registry slot held by a host handle: at once on the main
  // thread, else at the next call into the state. Nothing once it has closed.
  void ReleaseRef(int ref);
  // Why the host may not call into the state now (closed, or not the main
  // thread; the latter is logged), or null when it may. Lets go of released
  // slots first.
  const char* Refusal();

  // Pushes a name as a Lua string. Names the host calls by every frame
  // ("Update") are kept interned: the slot is picked by the text's address,
  // and the content decides a hit, so a reused buffer is never misread.
  void PushName(lua_State* L, std::string_view name);

  // Registry slot of the interned name of a per-frame hook (LuaHook).
  int HookKey(LuaHook hook) const { return hookKeys_[static_cast<std::size_t>(hook)]; }

  // The path's entry, made on first use; found by the text's address first
  // (the content still decides a hit).
  const LuaPath& PathOf(std::string_view path) {
    const RecentPath& recent = RecentSlot(path);
    if (recent.path && recent.data == path.data() && recent.size == path.size() &&
        std::equal(path.begin(), path.end(), recent.path->text.begin())) {
      return *recent.path;
    }
    return FindPath(path);
  }

  const ClassRegistry& registry;
  // What every call from the host checks and counts (LuaCall.h).
  LuaCallGate gate;
  LuaNameMap<LuaBoundClass> classes;
  LuaNameMap<int> metatableByName;  // object class name -> instance metatable slot
  int genericMetatable = LUA_NOREF;   // objects of classes the registry does not know
  int callableMetatable = LUA_NOREF;  // host callables
  // Registry slot of the table of boxes by host object address (weak
  // values), so an object pushed again is the same userdata.
  int objectCache = LUA_NOREF;
  std::vector<LuaSearcher> searchers;
  std::deque<HostFunction> hostFunctions;  // functions installed as globals; addresses stay put
  // The message of a host error on its way to lua_error, kept here so that no
  // C++ object of the failing frame is alive when Lua unwinds it.
  std::string pendingError;
  std::string warning;  // the start of a Lua warning still being written

 private:
  struct NameSlot {
    std::string name;
    int ref = LUA_NOREF;  // registry slot of the interned string
  };
  std::array<NameSlot, 32> names_;
  std::array<int, kLuaHookCount> hookKeys_{};
  struct RecentPath {
    const char* data = nullptr;
    std::size_t size = 0;
    const LuaPath* path = nullptr;
  };
  std::array<RecentPath, 32> recentPaths_{};
  RecentPath& RecentSlot(std::string_view path) {
    return recentPaths_[((reinterpret_cast<std::uintptr_t>(path.data()) >> 3) ^ path.size()) % recentPaths_.size()];
  }
  const LuaPath& FindPath(std::string_view path);
  LuaNameMap<std::unique_ptr<LuaPath>> paths_;

  int callerRef_ = LUA_NOREF;  // registry slot of gate.caller

  std::mutex releasedMutex_;
  std::vector<int> released_;
};

// The userdata a host object or host callable lives in while Lua holds it.
struct LuaBox {
  static constexpr std::uint64_t kObject = 0x6f626a2d686f7374;    // tags that tell our userdata
  static constexpr std::uint64_t kCallable = 0x666e632d686f7374;  // from any other library's
  std::uint64_t magic = 0;
  std::shared_ptr<HostObject> object;
};
// The box at index, or null for any other value.
LuaBox* LuaToBox(lua_State* L, int index);
// __gc of boxes.
int LuaBoxGc(lua_State* L);

// The traceback error handler of every protected call from the host.
int LuaTracebackHandler(lua_State* L);

// Calls the function below the nargs values on top, in protected mode with
// the traceback handler at handlerIndex, and sets the stack back to base.
LuaResult LuaProtectedCall(lua_State* L, int base, int handlerIndex, int nargs);

// Pushes v[key] for the value v on top of the stack, whose Lua type is
// `type`: a raw read first, then, when that finds nothing and v has a
// metatable, a read through it in protected mode. Returns the type of what
// it pushed, or -1 (nil pushed, the message in `error`) when the metatable
// raised. A value that is neither table nor userdata gives nil.
int LuaPushField(lua_State* L, int type, std::string_view key, std::string& error);

// Takes an error the handler made ("message\nstack traceback:...") apart.
void LuaSplitError(lua_State* L, int index, LuaResult& result);

// Restores the stack height when the scope ends (on an exception too).
class LuaStackRestore {
 public:
  explicit LuaStackRestore(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
  ~LuaStackRestore() { lua_settop(L_, top_); }
  LuaStackRestore(const LuaStackRestore&) = delete;
  LuaStackRestore& operator=(const LuaStackRestore&) = delete;
  int top() const { return top_; }

 private:
  lua_State* L_;
  int top_;
};

}  // namespace platform
