#pragma once

// The two rules at every boundary between C++ and Lua:
//  - a C++ exception never crosses a Lua frame: every C function the binding
//    gives Lua runs its C++ inside a try block; an exception's message is
//    copied out, the block is left (so every destructor has run), and only
//    then is the Lua error raised;
//  - a Lua error never unwinds C++ frames: the host calls into Lua only in
//    protected mode, and inside a C function only API calls that cannot
//    raise are used while C++ objects are alive.
// Debug builds also check that every binding leaves the stack as it should.

#include <lua.hpp>

#include <cassert>
#include <exception>

#if !defined(NDEBUG) || defined(PALVRENCO_LUA_STACK_CHECKS)
#define PLATFORM_LUA_STACK_CHECKS 1
#else
#define PLATFORM_LUA_STACK_CHECKS 0
#endif

namespace platform {

struct ScriptState;

// Asserts at the end of its scope that the stack is `delta` values higher
// than at its start (debug builds; nothing in release builds). A scope left
// by an exception is not checked: its caller restores the stack.
class LuaStackCheck {
 public:
#if PLATFORM_LUA_STACK_CHECKS
  explicit LuaStackCheck(lua_State* L, int delta = 0)
      : L_(L), expected_(lua_gettop(L) + delta), exceptions_(std::uncaught_exceptions()) {}
  ~LuaStackCheck() {
    if (std::uncaught_exceptions() == exceptions_) assert(lua_gettop(L_) == expected_ && "Lua stack out of balance");
  }
#else
  explicit LuaStackCheck(lua_State*, int = 0) {}
#endif
  LuaStackCheck(const LuaStackCheck&) = delete;
  LuaStackCheck& operator=(const LuaStackCheck&) = delete;

 private:
#if PLATFORM_LUA_STACK_CHECKS
  lua_State* L_;
  int expected_;
  int exceptions_;
#endif
};

namespace detail {

using LuaBody = int (*)(lua_State*);

// Keeps an exception's message for RaisePending.
void KeepError(lua_State* L, const char* message) noexcept;
// Raises the kept message as a Lua error, with the calling script's position
// in front. Has no C++ object alive when it does.
int RaisePending(lua_State* L);

// Runs Body; returns its number of results, or -1 when it threw, with the
// message kept. Checks the stack in debug builds: a body leaves exactly its
// results above what it was given.
template <LuaBody Body>
int RunGuarded(lua_State* L) noexcept {
  try {
#if PLATFORM_LUA_STACK_CHECKS
    const int top = lua_gettop(L);
    const int results = Body(L);
    assert(results >= 0 && lua_gettop(L) == top + results && "Lua binding left the stack out of balance");
    return results;
#else
    return Body(L);
#endif
  } catch (const std::exception& e) {
    KeepError(L, e.what());
  } catch (...) {
    KeepError(L, "unknown host error");
  }
  return -1;
}

}  // namespace detail

// The script stack a registered ScriptEntry (ClassRegistry.h) works on: the
// registry names it without knowing Lua.
inline ScriptState* LuaScriptState(lua_State* L) { return reinterpret_cast<ScriptState*>(L); }
inline lua_State* LuaStateOf(ScriptState* state) { return reinterpret_cast<lua_State*>(state); }

// A lua_CFunction around Body, which may throw: lua_pushcfunction(L, &LuaSafe<&MyFunction>).
// Body must use only API calls that cannot raise (raw access, pushes, checks).
// By the time the error is raised the try block has been left, so every C++
// object of the failed call has been destroyed.
template <detail::LuaBody Body>
int LuaSafe(lua_State* L) {
  const int results = detail::RunGuarded<Body>(L);
  if (results >= 0) return results;
  return detail::RaisePending(L);
}

}  // namespace platform
