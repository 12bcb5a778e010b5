// The two crossings every frame pays for: the host calling a script function
// (through a held handle or by name; the Value forms that return every result,
// and the typed forms that read one), and a script calling a host static
// method. Each is set beside its floor, the same work done straight on Lua's
// C API.

#include <lua.hpp>

#include <cstdint>

#include "BenchRatio.h"
#include "ScriptLoop.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/ClassBuilder.h"

namespace {

struct Math {};

const platform::ClassRegistry& Registry() {
  static const platform::ClassRegistry registry = [] {
    platform::ClassRegistry r;
    r.Register(platform::ClassBuilder<Math>("Bench.Math")
                   .Static("Add", [](std::int64_t a, std::int64_t b) { return a + b; })
                   .Build());
    return r;
  }();
  return registry;
}

int BareAdd(lua_State* L) {
  lua_pushinteger(L, lua_tointeger(L, 1) + lua_tointeger(L, 2));
  return 1;
}

constexpr const char* kScript = R"(
  function Add(a, b) return a + b end
  function HostLoop(n)
    local add, sum = Bench.Math.Add, 0
    for i = 1, n do sum = add(sum, i) end
    return sum
  end
  function BareLoop(n)
    local add, sum = bare_add, 0
    for i = 1, n do sum = add(sum, i) end
    return sum
  end)";

struct Fixture {
  Fixture() : state(Registry()) {
    state.BindClass("Bench.Math");
    lua_register(state.handle(), "bare_add", &BareAdd);
    state.DoString(kScript);
    // Warm caches and clocks before the first measurement, which would
    // otherwise run slow and skew its ratio.
    const platform::Value args[] = {platform::Value(1), platform::Value(2)};
    for (int i = 0; i < 200000; ++i) state.Call("Add", args);
  }
  platform::LuaState state;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_HostCallByName(benchmark::State& s) {
  platform::LuaState& state = Shared().state;
  const platform::Value args[] = {platform::Value(1), platform::Value(2)};
  for (auto _ : s) {
    platform::LuaResult result = state.Call("Add", args);
    benchmark::DoNotOptimize(result.first.AsInt());
  }
}
BENCHMARK(BM_HostCallByName)->Apply(bench::Counted);

// The same call through a handle the host keeps (a LuaFunction), the form
// for per-frame calls: no name to look up.
void BM_HostCallByHandle(benchmark::State& s) {
  platform::LuaState& state = Shared().state;
  auto add = std::dynamic_pointer_cast<platform::LuaFunction>(state.GetGlobal("Add").AsCallable());
  const platform::Value args[] = {platform::Value(1), platform::Value(2)};
  for (auto _ : s) {
    platform::LuaResult result = add->Call(args);
    benchmark::DoNotOptimize(result.first.AsInt());
  }
}
BENCHMARK(BM_HostCallByHandle)->Apply(bench::Counted);

// The typed calls: arguments pushed as they are, one result read as an
// integer, no LuaResult unless the call fails.
void BM_HostRunByHandle(benchmark::State& s) {
  platform::LuaState& state = Shared().state;
  auto add = std::dynamic_pointer_cast<platform::LuaFunction>(state.GetGlobal("Add").AsCallable());
  for (auto _ : s) {
    auto sum = add->Run<std::int64_t>(std::int64_t{1}, std::int64_t{2});
    benchmark::DoNotOptimize(sum.value);
  }
}
BENCHMARK(BM_HostRunByHandle)->Apply(bench::Counted);

void BM_HostRunByName(benchmark::State& s) {
  platform::LuaState& state = Shared().state;
  for (auto _ : s) {
    auto sum = state.Run<std::int64_t>("Add", std::int64_t{1}, std::int64_t{2});
    benchmark::DoNotOptimize(sum.value);
  }
}
BENCHMARK(BM_HostRunByName)->Apply(bench::Counted);

void BM_RawPcallByRef(benchmark::State& s) {
  lua_State* L = Shared().state.handle();
  lua_getglobal(L, "Add");
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : s) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_pushinteger(L, 1);
    lua_pushinteger(L, 2);
    if (lua_pcall(L, 2, 1, 0) == LUA_OK) benchmark::DoNotOptimize(lua_tointeger(L, -1));
    lua_pop(L, 1);
  }
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
}
BENCHMARK(BM_RawPcallByRef)->Apply(bench::Counted);

void RunLoop(benchmark::State& s, const char* loop) { bench::RunScriptLoop(s, Shared().state.handle(), loop); }

void BM_ScriptCallsHostStatic(benchmark::State& s) { RunLoop(s, "HostLoop"); }
BENCHMARK(BM_ScriptCallsHostStatic)->Apply(bench::Counted);

void BM_ScriptCallsBareCFunction(benchmark::State& s) { RunLoop(s, "BareLoop"); }
BENCHMARK(BM_ScriptCallsBareCFunction)->Apply(bench::Counted);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"BM_HostCallByName", "BM_RawPcallByRef"},
                               {"BM_HostCallByHandle", "BM_RawPcallByRef"},
                               {"BM_HostRunByName", "BM_RawPcallByRef"},
                               {"BM_HostRunByHandle", "BM_RawPcallByRef"},
                               {"BM_ScriptCallsHostStatic", "BM_ScriptCallsBareCFunction"}});
}
