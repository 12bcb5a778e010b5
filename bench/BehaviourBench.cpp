// One frame of 500 script behaviours whose "Update" is an empty script
// function, beside 500 raw lua_pcalls of that function through registry
// references: what the behaviour path costs on top of the calls themselves.
// A third line calls the same functions through held LuaFunction handles
// (the typed host call with its traceback handler, no lookup by name), which
// splits the behaviour path's cost into the call frame and the per-frame
// lookup of "Update" by name.
//
// The client's own path beside it: 10,000 KX_LuaBehaviour components on
// their objects, each bound by DoFile to a script file whose table has an
// empty Update (and the fields the binding puts in), one frame of them per
// iteration; its time per behaviour is what to set beside the first line's.

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "platform/storage/Folders.h"
#include "script/API.h"
#include "script/KX_LuaBehaviour.h"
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

constexpr int kClientBehaviours = 10000;

void BM_FrameOf10000ClientBehaviours(benchmark::State& state) {
  Scene& scene = TheScene();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "palvrenco-behaviour-bench";
  std::filesystem::create_directories(folder / "lua");
  {
    // Enciphered, as packages hold scripts.
    const std::string_view source = "local t = {} function t.Update() end return t\n";
    platform::ByteVector bytes(source.begin(), source.end());
    API::Encrypt(bytes);
    std::ofstream(folder / "lua" / "empty.lua", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  platform::Folders::SetDataPath(folder);
  API::assetRootProvider = API::AssetRootProvider([folder] { return std::optional<std::string>(folder.string() + "/"); });
  std::vector<std::shared_ptr<KX_LuaBehaviour>> client;
  for (int i = 0; i < kClientBehaviours; ++i) {
    auto behaviour = platform::GameObject::Create("Panel")->AddComponent<KX_LuaBehaviour>();
    behaviour->DoFile("empty");
    behaviour->usingUpdate = true;
    client.push_back(behaviour);
  }
  if (!client.front()->Bound()) state.SkipWithError("the script did not bind");
  scene.Step();
  for (auto _ : state) scene.Step();
  state.SetItemsProcessed(state.iterations() * (kClientBehaviours + kBehaviours));
  for (const auto& behaviour : client) platform::Object::Destroy(behaviour->gameObject());
  scene.Step();
  API::assetRootProvider = nullptr;
  platform::Folders::SetDataPath({});
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FrameOf10000ClientBehaviours)->Apply(bench::Counted);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_FrameOf500Behaviours", "BM_500RawPcalls"}, {"BM_500HeldRuns", "BM_500RawPcalls"}});
}
