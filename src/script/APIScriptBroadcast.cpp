#include <lua.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/Messenger.h"
#include "platform/lua/LuaCall.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaSafe.h"
#include "platform/lua/LuaValue.h"
#include "script/API.h"

namespace {

using platform::Value;

template <std::size_t>
using AsValue = Value;

// One broadcast from a script with its N arguments at stack indices 2..N+1.
// A listener that is a script function of the same state is called with
// those values as they are; any other listener gets them as values, made
// once, for the first such listener.
template <std::size_t... I>
void Send(lua_State* L, std::index_sequence<I...>) {
  constexpr int kCount = static_cast<int>(sizeof...(I));
  std::size_t length = 0;
  const char* text = lua_tolstring(L, 1, &length);
  const std::string_view eventType(text, length);
  int handler = 0;
  std::optional<std::array<Value, sizeof...(I)>> values;
  Messenger::BroadcastWith<AsValue<I>...>(eventType, [&](const Callback<AsValue<I>...>& listener) {
    if (const platform::LuaFunction* function = platform::LuaFunction::Of(listener)) {
      if (handler == 0 && lua_checkstack(L, 1)) {
        lua_pushcfunction(L, &platform::LuaTracebackHandler);
        handler = lua_gettop(L);
      }
      if (handler != 0 && function->CallWithStackArguments(L, handler, 2, kCount)) return;
    }
    if (!values) values.emplace(std::array<Value, sizeof...(I)>{platform::LuaToValue(L, static_cast<int>(I) + 2)...});
    listener((*values)[I]...);
  });
  if (handler != 0) lua_settop(L, handler - 1);
}

}  // namespace

int API::BroadcastFromScript(platform::ScriptState* state) {
  lua_State* L = platform::LuaStateOf(state);
  if (lua_type(L, 1) != LUA_TSTRING) return -1;
  switch (lua_gettop(L)) {
    case 1: Send(L, std::make_index_sequence<0>{}); return 0;
    case 2: Send(L, std::make_index_sequence<1>{}); return 0;
    case 3: Send(L, std::make_index_sequence<2>{}); return 0;
    case 5: Send(L, std::make_index_sequence<4>{}); return 0;
    default: return -1;
  }
}
