#pragma once

// Times a script-side loop: the global function `loop` is called with a
// count and runs that many calls of whatever it measures, so the cost of
// entering the script is spread over many calls.

#include <benchmark/benchmark.h>

#include <lua.hpp>

namespace bench {

constexpr int kCallsPerLoop = 1000;

inline void RunScriptLoop(benchmark::State& state, lua_State* L, const char* loop) {
  for (auto _ : state) {
    lua_getglobal(L, loop);
    lua_pushinteger(L, kCallsPerLoop);
    if (lua_pcall(L, 1, 1, 0) == LUA_OK) benchmark::DoNotOptimize(lua_tointeger(L, -1));
    lua_pop(L, 1);
  }
  state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}

}  // namespace bench
