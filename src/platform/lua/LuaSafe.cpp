#include "platform/lua/LuaSafe.h"

#include "platform/lua/LuaCore.h"

namespace platform::detail {

void KeepError(lua_State* L, const char* message) noexcept { LuaCore::Of(L).pendingError.assign(message); }

int RaisePending(lua_State* L) {
  LuaCore& core = LuaCore::Of(L);
  luaL_where(L, 1);
  lua_pushlstring(L, core.pendingError.data(), core.pendingError.size());
  core.pendingError.clear();
  lua_concat(L, 2);
  return lua_error(L);
}

}  // namespace platform::detail
