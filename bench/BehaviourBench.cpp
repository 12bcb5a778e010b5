// One frame of 500 script behaviours whose "Update" is an empty script
// function, beside 500 raw lua_pcalls of that function through registry
// references: what the behaviour path costs on top of the calls themselves.
// A third line calls the same functions through held LuaFunction handles
// (the typed host call with its traceback handler, no lookup by name), which
// splits the behaviour path's cost into the call frame and the per-frame
// lookup of "Update" by name.

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "app/ClassRegistration.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaTable.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/API.h"
#include "script/LuaBehaviour.h"
#include "script/Lua.h"

namespace {

constexpr int kBehaviours = 500;

struct Scene {
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>(clock);
  std::vector<std::shared_ptr<LuaBehaviour>> behaviours;
  std::vector<int> refs;
  std::vector<std::shared_ptr<platform::LuaFunction>> held;

  Scene() {
    app::RegisterAllClasses(platform::ClassRegistry::Global());
    auto env = API::env();
    env->init({});
    for (int i = 0; i < 20 && !env->ready(); ++i) Step();
    for (int i = 0; i < kBehaviours; ++i) {
      platform::LuaResult made = env->state().DoString("return { Update = function() end }", "=bench");
      auto table = made.first.AsObject<platform::LuaTable>();
      auto behaviour = platform::GameObject::Create("B")->AddComponent<LuaBehaviour>();
      behaviour->table = table;
      behaviour->usingUpdate = true;
      behaviours.push_back(behaviour);
      lua_State* L = env->state().handle();
      table->Push(L);
      lua_getfield(L, -1, "Update");
      refs.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
      lua_pop(L, 1);
      held.push_back(std::dynamic_pointer_cast<platform::LuaFunction>(table->Get("Update").AsCallable()));
    }
    Step();
  }
  ~Scene() {
    behaviours.clear();
    held.clear();
    API::CleanLuaEnv();
    Step();
  }
  void Step() {
    clock->Advance(1.0 / 30);
    engine->Frame();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_FrameOf500Behaviours(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) scene.Step();
}
BENCHMARK(BM_FrameOf500Behaviours)->Apply(bench::Counted);

void BM_500RawPcalls(benchmark::State& state) {
  Scene& scene = TheScene();
  lua_State* L = API::env()->state().handle();
  for (auto _ : state) {
    for (int ref : scene.refs) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
      lua_pcall(L, 0, 0, 0);
    }
  }
}
BENCHMARK(BM_500RawPcalls)->Apply(bench::Counted);

void BM_500HeldRuns(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    for (const auto& function : scene.held) benchmark::DoNotOptimize(function->Run().ok);
  }
}
BENCHMARK(BM_500HeldRuns)->Apply(bench::Counted);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_FrameOf500Behaviours", "BM_500RawPcalls"}, {"BM_500HeldRuns", "BM_500RawPcalls"}});
}
