// The bus as the scripts meet it: a script broadcasting one value through
// API.Broadcast to a script listener, and the host broadcasting one value to
// a script listener (the socket sessions' path, once per received message).
// Each beside its floor: the script calling the listener itself, and the
// host calling the script function through its handle.

#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "BenchRatio.h"
#include "app/ClassRegistration.h"
#include "ScriptLoop.h"
#include "core/Messenger.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/API.h"
#include "script/Lua.h"

namespace {

constexpr const char* kScript = R"(
  count = 0
  function Listener(v) count = count + v end
  API.AddListener2("Bench.Event", Listener)
  function BroadcastLoop(n)
    local broadcast = API.Broadcast
    for i = 1, n do broadcast("Bench.Event", 1) end
    return count
  end
  function DirectLoop(n)
    local listener = Listener
    for i = 1, n do listener(1) end
    return count
  end)";

struct Fixture {
  Fixture() {
    app::RegisterAllClasses(platform::ClassRegistry::Global());
    // No engine: the environment starts inside init.
    env = API::env();
    env->init({});
    // A script that failed would measure nothing but its error path.
    const platform::LuaResult loaded = env->state().DoString(kScript);
    if (!loaded.ok) {
      std::fprintf(stderr, "bench script failed: %s\n", loaded.Describe().c_str());
      std::exit(1);
    }
    for (int i = 0; i < 20000; ++i) Messenger::Broadcast("Bench.Event", platform::Value(1));
  }
  ~Fixture() { API::CleanLuaEnv(); }
  std::shared_ptr<Lua> env;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void RunLoop(benchmark::State& s, const char* loop) { bench::RunScriptLoop(s, Shared().env->state().handle(), loop); }

void BM_ScriptBroadcastToScript(benchmark::State& s) { RunLoop(s, "BroadcastLoop"); }
BENCHMARK(BM_ScriptBroadcastToScript)->Apply(bench::Counted);

void BM_ScriptCallsListener(benchmark::State& s) { RunLoop(s, "DirectLoop"); }
BENCHMARK(BM_ScriptCallsListener)->Apply(bench::Counted);

void BM_HostBroadcastToScript(benchmark::State& s) {
  Shared();
  const platform::Value value(1);
  for (auto _ : s) Messenger::Broadcast("Bench.Event", value);
}
BENCHMARK(BM_HostBroadcastToScript)->Apply(bench::Counted);

// The floor: the typed call of the listener through its handle.
void BM_HostCallsListener(benchmark::State& s) {
  auto listener = Shared().env->GetFunction("Listener");
  for (auto _ : s) benchmark::DoNotOptimize(listener->Run(std::int64_t{1}).ok);
}
BENCHMARK(BM_HostCallsListener)->Apply(bench::Counted);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"BM_ScriptBroadcastToScript", "BM_ScriptCallsListener"}, {"BM_HostBroadcastToScript", "BM_HostCallsListener"}});
}
