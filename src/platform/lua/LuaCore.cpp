/*
 * Owns one Lua state from opening to closing and provides the guarded ways into it. The
 * constructor wires allocation, panic and warnings to the host, then fills the registry slots that
 * other code refers to by number. Callers ask Refusal before using the state; it also frees
 * references that other threads queued through ReleaseRef. Names and dotted paths are cached as
 * registry references, which are meaningless once Close has run, so Close empties those caches.
 * Calls and field reads that may raise go through lua_pcall and come back as results.
 */
#include "platform/lua/LuaCore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/lua/LuaValue.h"

namespace platform {

namespace {

// Lua raises an error when an allocation fails, and that error could unwind
// C++ frames of the binding. Out of memory ends the process instead, so the
// only errors Lua ever raises through host code are the ones the binding
// raises itself, after its C++ objects are gone.
void* Allocate(void* /*ud*/, void* block, std::size_t /*oldSize*/, std::size_t newSize) {
  // Lua asks for a block to be freed by passing size 0 and expects a null pointer back. A null
  // block with a larger size makes realloc allocate afresh.
  if (newSize == 0) {
    std::free(block);
    return nullptr;
  }
  void* grown = std::realloc(block, newSize);
  if (!grown) {
    Log::Error("Lua: out of memory");
    std::abort();
  }
  return grown;
}

int Panic(lua_State* L) {
  const char* message = lua_tostring(L, -1);
  Log::Error(std::string("Lua: unprotected error: ") + (message ? message : "(not a text)"));
  std::abort();
}

// Lua's warnings (errors inside __gc metamethods among them) go to the engine log.
void Warn(void* ud, const char* message, int toContinue) noexcept {
  auto* core = static_cast<LuaCore*>(ud);
  try {
    // A control message such as "@on" arrives in one piece. The empty buffer shows that this is
    // not the last piece of a longer warning that happens to start with '@'.
    if (!toContinue && core->warning.empty() && message[0] == '@') return;  // control messages
    // Lua may deliver one warning in several pieces; they are joined until toContinue is 0.
    core->warning += message;
    if (!toContinue) {
      Log::Warning("Lua warning: " + core->warning);
      core->warning.clear();
    }
  } catch (...) {
    // No exception may leave this callback, since it would cross Lua's own frames; the partial
    // text is dropped instead.
    core->warning.clear();
  }
}

constexpr std::string_view kTracebackMark = "\nstack traceback:";

}  // namespace

LuaCore::LuaCore(const ClassRegistry& classRegistry) : registry(classRegistry) {
  // The back pointer goes into the extra space before any thread is made, because Lua copies the
  // main thread's extra space into each new one.
  lua_State* const L = gate.L = lua_newstate(&Allocate, nullptr);
  *static_cast<LuaCore**>(lua_getextraspace(L)) = this;
  lua_atpanic(L, &Panic);
  lua_setwarnf(L, &Warn, this);
  luaL_openlibs(L);

  // registry[objectCache] = setmetatable({}, {__mode = "v"})
  lua_newtable(L);
  // Weak values let the cache find an existing entry without keeping it alive. The next table has
  // weak keys for the same reason.
  lua_createtable(L, 0, 1);
  lua_pushliteral(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  objectCache = luaL_ref(L, LUA_REGISTRYINDEX);
  // registry[FunctionIds] = setmetatable({}, {__mode = "k"})
  lua_newtable(L);
  lua_createtable(L, 0, 1);
  lua_pushliteral(L, "k");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_rawsetp(L, LUA_REGISTRYINDEX, lua_keys::FunctionIds());
  for (int hook = 0; hook < kLuaHookCount; ++hook) {
    const std::string_view name = LuaHookName(static_cast<LuaHook>(hook));
    lua_pushlstring(L, name.data(), name.size());
    hookKeys_[static_cast<std::size_t>(hook)] = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  // The callback thread, kept alive by its registry slot (closed with the state).
  gate.caller = lua_newthread(L);
  // Pushed on the new thread's stack, not on L, so it lies at slot 1 there as a message handler,
  // and the thread is still on top of L for luaL_ref.
  lua_pushcfunction(gate.caller, &LuaTracebackHandler);
  callerRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
  // Set last, with release order, so a thread that sees the state open also sees it fully set up.
  gate.open.store(true, std::memory_order_release);
}

LuaCore::~LuaCore() { Close(); }

void LuaCore::Close() {
  if (!gate.L) return;
  // Closing under a running call would free the stack it runs on, so the wish is only noted here.
  if (gate.callDepth > 0) {
    gate.closeRequested = true;
    return;
  }
  gate.closeRequested = false;
  // Handles released while the state closes (by __gc of the objects it
  // held) must not touch it.
  gate.open.store(false, std::memory_order_release);
  lua_State* L = gate.L;
  gate.caller = nullptr;
  lua_close(L);
  gate.L = nullptr;
  // These entries hold registry references of the state just closed; used against another state
  // they would name unrelated values.
  for (NameSlot& slot : names_) slot = NameSlot{};
  recentPaths_.fill(RecentPath{});
  paths_.clear();
  classes.clear();
  metatableByName.clear();
  searchers.clear();
  hostFunctions.clear();
}

void LuaCore::ReleaseRef(int ref) {
  if (ref == LUA_NOREF || ref == LUA_REFNIL || !open()) return;
  if (OnOwnerThread()) {
    luaL_unref(gate.L, LUA_REGISTRYINDEX, ref);
    return;
  }
  std::lock_guard lock(releasedMutex_);
  // The Lua state belongs to one thread, so others only queue the reference. It is freed when the
  // owner thread next passes through Refusal.
  released_.push_back(ref);
  gate.hasReleased.store(true, std::memory_order_release);
}

const char* LuaCore::Refusal() {
  if (!open()) return "the Lua state is closed";
  if (!OnOwnerThread()) {
    Log::Error("Lua: call refused: not on the main thread");
    return "Lua called off the main thread";
  }
  if (gate.hasReleased.load(std::memory_order_acquire)) {
    std::vector<int> refs;
    {
      std::lock_guard lock(releasedMutex_);
      refs.swap(released_);
      // Cleared under the same lock that guards the queue, so a reference added just after the
      // swap sets the flag again and is not forgotten.
      gate.hasReleased.store(false, std::memory_order_release);
    }
    for (int ref : refs) luaL_unref(gate.L, LUA_REGISTRYINDEX, ref);
  }
  return nullptr;
}

void LuaCore::PushName(lua_State* L, std::string_view name) {
  const auto address = reinterpret_cast<std::uintptr_t>(name.data());
  // The text's address and length choose the slot, but a hit also needs equal contents, so a
  // buffer reused for another name is a miss and not a wrong answer.
  NameSlot& slot = names_[((address >> 3) ^ name.size()) % names_.size()];
  if (slot.ref != LUA_NOREF && slot.name == name) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot.ref);
    return;
  }
  lua_pushlstring(L, name.data(), name.size());
  if (name.size() > 64) return;  // long names are rare; not worth a slot
  // Storing consumes one value, so a copy is made and the caller still finds the name on top.
  lua_pushvalue(L, -1);
  if (slot.ref == LUA_NOREF) {
    slot.ref = luaL_ref(L, LUA_REGISTRYINDEX);
  } else {
    // Reuses the slot's reference number, which replaces the old string without a release and a
    // new reference.
    lua_rawseti(L, LUA_REGISTRYINDEX, slot.ref);
  }
  slot.name.assign(name);
}

// The result stays valid only until the cache starts again, so callers should not hold it across
// other lookups.
const LuaPath& LuaCore::FindPath(std::string_view path) {
  auto it = paths_.find(path);
  if (it == paths_.end()) {
    // Paths made up at run time could grow the cache without end: past a
    // few hundred it starts again.
    if (paths_.size() >= 256) {
      for (auto& [text, known] : paths_) {
        for (const LuaPath::Part& part : known->parts) luaL_unref(gate.L, LUA_REGISTRYINDEX, part.ref);
      }
      paths_.clear();
      // Recent entries point into the paths just destroyed, so they must go as well.
      recentPaths_.fill(RecentPath{});
    }
    auto made = std::make_unique<LuaPath>();
    made->text.assign(path);
    for (std::size_t start = 0;;) {
      // For "a.b" the first turn takes "a" (dot 1, start 2); the second finds no dot, takes "b"
      // and stops. An empty path yields a single empty part.
      const std::size_t dot = path.find('.', start);
      const std::string_view part = path.substr(start, dot == std::string_view::npos ? dot : dot - start);
      lua_pushlstring(gate.L, part.data(), part.size());
      made->parts.push_back(LuaPath::Part{std::string(part), luaL_ref(gate.L, LUA_REGISTRYINDEX)});
      if (dot == std::string_view::npos) break;
      start = dot + 1;
    }
    it = paths_.emplace(made->text, std::move(made)).first;
  }
  RecentSlot(path) = RecentPath{path.data(), path.size(), it->second.get()};
  return *it->second;
}

int LuaTracebackHandler(lua_State* L) {
  const char* message = lua_tostring(L, 1);
  if (!message) {
    if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
      message = lua_tostring(L, -1);
    } else {
      message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
  }
  // Level 1 leaves this handler itself out of the traceback.
  luaL_traceback(L, L, message, 1);
  return 1;
}

namespace {

int GetFieldBody(lua_State* L) {
  lua_gettable(L, 1);
  return 1;
}

}  // namespace

// Expects the container on top, with its type already known, and leaves it there with one value
// above. Returns that value's type, or -1 with nil pushed and error filled in when a metamethod
// raises.
int LuaPushField(lua_State* L, int type, std::string_view key, std::string& error) {
  if (type == LUA_TTABLE) {
    LuaCore::Of(L).PushName(L, key);
    const int found = lua_rawget(L, -2);
    // A raw miss is final if there is no metatable: lua_getmetatable then pushes nothing, and the
    // nil is already on top.
    if (found != LUA_TNIL || !lua_getmetatable(L, -2)) return found;
    lua_pop(L, 2);  // the nil and the metatable
  } else if (type != LUA_TUSERDATA) {
    lua_pushnil(L);
    return LUA_TNIL;
  }
  lua_pushcfunction(L, &GetFieldBody);
  lua_pushvalue(L, -2);
  lua_pushlstring(L, key.data(), key.size());
  if (lua_pcall(L, 2, 1, 0) == LUA_OK) return lua_type(L, -1);
  const char* message = lua_tostring(L, -1);
  error = message ? message : "(error object is not a string)";
  lua_pop(L, 1);
  lua_pushnil(L);
  return -1;
}

void LuaSplitError(lua_State* L, int index, LuaResult& result) {
  std::size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  const std::string_view whole = text ? std::string_view(text, length) : std::string_view("(error object is not a string)");
  // Searches from the end, so a message that itself contains a traceback keeps it. For "x\nstack
  // traceback:..." mark is 1, and the newline belongs to neither part.
  const auto mark = whole.rfind(kTracebackMark);
  if (mark == std::string_view::npos) {
    result.error.assign(whole);
    result.traceback.clear();
  } else {
    result.error.assign(whole.substr(0, mark));
    result.traceback.assign(whole.substr(mark + 1));
  }
}

LuaResult LuaProtectedCall(lua_State* L, int base, int handlerIndex, int nargs) {
  LuaResult result;
  // Results replace the function and its arguments. With a top of 4 and two arguments this is slot
  // 2; three results then fill slots 2 to 4, while no results leave the top at 1.
  const int function = lua_gettop(L) - nargs;
  if (lua_pcall(L, nargs, LUA_MULTRET, handlerIndex) != LUA_OK) {
    LuaSplitError(L, -1, result);
    lua_settop(L, base);
    return result;
  }
  result.ok = true;
  const int top = lua_gettop(L);
  // Results are converted while still on the stack. If a conversion throws, the stack is cut back
  // to base first, so the caller finds it as after a normal return.
  try {
    if (top >= function) {
      result.count = static_cast<std::size_t>(top - function + 1);
      result.first = LuaToValue(L, function, LuaTables::Reference);
      for (int i = function + 1; i <= top; ++i) result.rest.push_back(LuaToValue(L, i, LuaTables::Reference));
    }
  } catch (...) {
    lua_settop(L, base);
    throw;
  }
  lua_settop(L, base);
  return result;
}

}  // namespace platform
