// A script moving a transform the engine's way, once per frame per object:
// read its position, add a step vector, write it back. Each crossing makes
// a value of its own (a boxed vector) and the sum goes through the vector's
// metamethod. The floor is the same work with vectors as plain Lua tables
// with an __add metamethod, read and written by bare lua_CFunctions: the
// least a by-value vector can cost across the boundary.

#include <lua.hpp>

#include <memory>

#include "BenchRatio.h"
#include "ScriptLoop.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineClasses.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/LuaEngineClasses.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/ClassRegistry.h"

namespace {

platform::Vector3 g_position;  // the floor's transform

int BareGet(lua_State* L) {
  lua_createtable(L, 0, 3);
  lua_pushnumber(L, g_position.x);
  lua_setfield(L, -2, "x");
  lua_pushnumber(L, g_position.y);
  lua_setfield(L, -2, "y");
  lua_pushnumber(L, g_position.z);
  lua_setfield(L, -2, "z");
  luaL_setmetatable(L, "BareVector");
  return 1;
}

int BareSet(lua_State* L) {
  lua_getfield(L, 1, "x");
  lua_getfield(L, 1, "y");
  lua_getfield(L, 1, "z");
  g_position = {static_cast<float>(lua_tonumber(L, -3)), static_cast<float>(lua_tonumber(L, -2)),
                static_cast<float>(lua_tonumber(L, -1))};
  return 0;
}

constexpr const char* kScript = R"(
  local mt = debug.getregistry().BareVector
  mt.__add = function(a, b) return setmetatable({x = a.x + b.x, y = a.y + b.y, z = a.z + b.z}, mt) end
  function EngineLoop(n)
    local t, step = mover.transform, Vector3(0, 0.001, 0)
    for i = 1, n do t.localPosition = t.localPosition + step end
    return n
  end
  function BareLoop(n)
    local get, set, step = bare_get, bare_set, setmetatable({x = 0, y = 0.001, z = 0}, mt)
    for i = 1, n do set(get() + step) end
    return n
  end)";

const platform::ClassRegistry& Registry() {
  static const platform::ClassRegistry registry = [] {
    platform::ClassRegistry r;
    platform::RegisterEngineClasses(r);
    return r;
  }();
  return registry;
}

struct Fixture {
  Fixture()
      : engine(std::make_shared<platform::ManualClock>()),
        mover(platform::GameObject::Create("Mover")),
        state(Registry()) {
    lua_State* L = state.handle();
    platform::LuaBindEngineClasses(L);
    luaL_newmetatable(L, "BareVector");
    lua_pop(L, 1);
    lua_register(L, "bare_get", &BareGet);
    lua_register(L, "bare_set", &BareSet);
    state.SetGlobal("mover", platform::Value(std::static_pointer_cast<platform::HostObject>(mover)));
    state.DoString(kScript);
  }
  platform::Engine engine;
  std::shared_ptr<platform::GameObject> mover;
  platform::LuaState state;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_ScriptMovesTransform(benchmark::State& s) { bench::RunScriptLoop(s, Shared().state.handle(), "EngineLoop"); }
BENCHMARK(BM_ScriptMovesTransform);

void BM_BareTableVectorFloor(benchmark::State& s) { bench::RunScriptLoop(s, Shared().state.handle(), "BareLoop"); }
BENCHMARK(BM_BareTableVectorFloor);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_ScriptMovesTransform", "BM_BareTableVectorFloor"}});
}
