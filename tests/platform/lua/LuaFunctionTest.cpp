#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "TestClasses.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTable.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/DelegateConvert.h"
#include "support/LogCapture.h"

using platform::LuaFunction;
using platform::LuaState;
using platform::Value;
using platform::ValueList;

namespace {

// A host object handed to delegates by raw pointer, as the engine hands out its objects.
class Token : public platform::HostObject, public std::enable_shared_from_this<Token> {
 public:
  std::string_view ClassName() const override { return "Test.Token"; }
  bool IsAlive() const override { return alive; }
  bool alive = true;
};

class LuaFunctionTest : public ::testing::Test {
 protected:
  LuaFunctionTest() : state(lua_test::Registry()) {
    EXPECT_TRUE(state.BindClass("Test.Tools"));
    lua_test::Tools::kept.clear();
  }
  ~LuaFunctionTest() override { lua_test::Tools::kept.clear(); }

  // The script function a global holds, as the host sees it.
  std::shared_ptr<LuaFunction> Function(const std::string& global) {
    auto callable = state.GetGlobal(global).AsCallable();
    auto function = std::dynamic_pointer_cast<LuaFunction>(callable);
    EXPECT_TRUE(function) << global;
    return function;
  }

  support::LogCapture log;
  LuaState state;
};

TEST_F(LuaFunctionTest, TheSameScriptFunctionGivesEqualCallbacks) {
  ASSERT_TRUE(state.DoString(R"(
    function f() end
    function g() end
    Test.Tools.Keep(f)
    Test.Tools.Keep(f)
    Test.Tools.Keep(g))")
                  .ok);
  const auto& kept = lua_test::Tools::kept;
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0], kept[1]);
  EXPECT_FALSE(kept[0] == kept[2]);
  auto first = std::dynamic_pointer_cast<LuaFunction>(kept[0].AsCallable());
  auto second = std::dynamic_pointer_cast<LuaFunction>(kept[1].AsCallable());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Key(), second->Key());  // what host delegates built on them compare by
  EXPECT_EQ(first->id(), Function("f")->id());

  // A function made again from the same source is another function.
  ASSERT_TRUE(state.DoString("function f() end").ok);
  EXPECT_NE(Function("f")->id(), first->id());
  // A callback goes back to the script as the very function it came from.
  ASSERT_TRUE(state.DoString("function same(x) return x == g end").ok);
  EXPECT_EQ(state.Call("same", {kept[2]}).first, true);
}

TEST_F(LuaFunctionTest, ScriptFunctionsBecomeHostDelegates) {
  lua_test::Tools::listeners.clear();
  ASSERT_TRUE(state.DoString(R"(
    heard = {}
    function f(v) heard[#heard + 1] = 'f' .. v end
    function g(v) heard[#heard + 1] = 'g' .. v end
    Test.Tools.Listen(f)
    Test.Tools.Listen(f)
    Test.Tools.Listen(g)
    Test.Tools.Fire(3))")
                  .ok);
  const auto& listeners = lua_test::Tools::listeners;
  ASSERT_EQ(listeners.size(), 3u);
  EXPECT_TRUE(listeners[0] == listeners[1]);  // the same function: a remove finds what an add put in
  EXPECT_FALSE(listeners[0] == listeners[2]);
  EXPECT_EQ(state.DoString("return table.concat(heard, ' ')").first, "f3 f3 g3");

  // A delegate handed to the script can be called there and comes back as itself.
  ASSERT_TRUE(state.DoString("local d = Test.Tools.FirstListener(); d(4); Test.Tools.Listen(d)").ok);
  ASSERT_EQ(listeners.size(), 4u);
  EXPECT_TRUE(listeners[3] == listeners[0]);
  EXPECT_EQ(state.DoString("return heard[#heard]").first, "f4");

  // Typed results; an error or nothing returned gives the type's default.
  EXPECT_EQ(state.DoString("return Test.Tools.Ask(function(q) return q == 'q' end)").first, true);
  EXPECT_EQ(state.DoString("return Test.Tools.Ask(function() end)").first, false);
  EXPECT_EQ(state.DoString("return Test.Tools.Ask(function() error('no answer') end)").first, false);
  EXPECT_EQ(state.DoString("return Test.Tools.Ask(nil)").first, false);
  EXPECT_TRUE(log.Contains("no answer"));
  lua_test::Tools::listeners.clear();
}

// A host delegate of a script function hands each object over as the very
// userdata the script knows it by, however the objects alternate; a
// destroyed or missing object crosses as nil.
TEST_F(LuaFunctionTest, DelegatesHandObjectsOverAsTheUserdataTheScriptKnows) {
  auto a = std::make_shared<Token>();
  auto b = std::make_shared<Token>();
  auto fresh = std::make_shared<Token>();
  ASSERT_TRUE(state.SetGlobal("a", Value(std::static_pointer_cast<platform::HostObject>(a))));
  ASSERT_TRUE(state.SetGlobal("b", Value(std::static_pointer_cast<platform::HostObject>(b))));
  ASSERT_TRUE(state.DoString(R"(
    seen = ''
    function f(o)
      last = o
      seen = seen .. (rawequal(o, a) and 'a' or rawequal(o, b) and 'b' or o == nil and '-' or '?')
    end)")
                  .ok);
  const auto fire = platform::ValueConvert<platform::Delegate<void(Token*)>>::From(state.GetGlobal("f"));
  fire(a.get());
  fire(a.get());
  fire(b.get());
  fire(a.get());
  fire(fresh.get());
  ASSERT_TRUE(state.SetGlobal("fresh", Value(std::static_pointer_cast<platform::HostObject>(fresh))));
  EXPECT_EQ(state.DoString("return rawequal(last, fresh)").first, true) << "one userdata per object";
  a->alive = false;
  fire(a.get());
  fire(nullptr);
  EXPECT_EQ(state.DoString("return seen").first, "aaba?--");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(LuaFunctionTest, CallbacksReturnTheirFirstResult) {
  ASSERT_TRUE(state.DoString("function add(a, b) return a + b, 'second' end").ok);
  auto add = Function("add");
  const ValueList args{Value(2), Value(3)};
  EXPECT_EQ(add->Invoke(args), 5);
  const platform::LuaResult all = add->Call(args);
  ASSERT_EQ(all.count, 2u);
  EXPECT_EQ(all.rest[0], "second");
  // A script function given to the host where it wants a callable.
  EXPECT_EQ(state.DoString("return Test.Tools.CallWith(function(x) return x * 2 end, 21)").first, 42);
}

TEST_F(LuaFunctionTest, TypedCallsReadTheirFirstResultAsAsked) {
  ASSERT_TRUE(state.DoString(R"(
    function pair(a, b) return a + b, 'ignored' end
    function join(...) local t = {} for i, v in ipairs({...}) do t[i] = tostring(v) end return table.concat(t, ' ') end
    function none() end
    function record() return {x = 1} end
    function boom() error('boom') end)")
                  .ok);
  auto pair = Function("pair");
  const auto sum = pair->Run<std::int64_t>(2, 3);
  ASSERT_TRUE(sum.ok);
  EXPECT_EQ(sum.value, 5);
  EXPECT_EQ(sum.failure, nullptr);
  EXPECT_EQ(pair->Run<double>(0.5, 1).value, 1.5);
  EXPECT_EQ(pair->Run<std::int64_t>(0.5, 1).value, 1) << "a float's integer part, as a callback reads it";
  EXPECT_EQ(pair->Run<Value>(Value(1), Value(2.5)).value, 3.5);
  const auto small = pair->Run<std::int8_t>(100, 100);
  ASSERT_FALSE(small.ok);
  EXPECT_NE(small.failure->error.find("integer out of range"), std::string::npos) << small.failure->error;

  const std::string text = "texts";
  EXPECT_EQ(Function("join")->Run<std::string>(std::string_view("a"), text, 7, 2.5, true, Value()).value,
            "a texts 7 2.5 true");
  EXPECT_TRUE(Function("none")->Run().ok);
  const auto nothing = Function("none")->Run<Value>();
  EXPECT_TRUE(nothing.ok);
  EXPECT_EQ(nothing.value, Value());
  EXPECT_TRUE(Function("record")->Run<Value>().value.AsObject<platform::LuaTable>()) << "tables come back held";

  const auto failed = Function("boom")->Run<std::int64_t>();
  ASSERT_FALSE(failed.ok);
  EXPECT_NE(failed.failure->error.find("boom"), std::string::npos);
  EXPECT_EQ(failed.failure->traceback.rfind("stack traceback:", 0), 0u);
  EXPECT_TRUE(log.lines().empty()) << "a typed call leaves the failure to its caller";
  EXPECT_EQ(lua_gettop(state.handle()), 0);
}

TEST_F(LuaFunctionTest, TypedCallsByPathSeeTheGlobalsAsTheyAreNow) {
  ASSERT_TRUE(state.DoString(R"(
    function Add(a, b) return a + b end
    function Sub(a, b) return a - b end
    game = {Update = function(dt) return dt * 2 end}
    strict = setmetatable({}, {__index = function(_, k) error('no ' .. k) end}))")
                  .ok);
  EXPECT_EQ(state.Run<std::int64_t>("Add", 2, 3).value, 5);
  EXPECT_EQ(state.Run<double>("game.Update", 0.25).value, 0.5);
  ASSERT_TRUE(state.DoString("function Add(a, b) return a * b end").ok);
  EXPECT_EQ(state.Run<std::int64_t>("Add", 2, 3).value, 6) << "a path is split once, its function looked up every time";

  // The same buffer holding another name of the same length.
  std::string name = "Add";
  EXPECT_EQ(state.Run<std::int64_t>(name, 7, 2).value, 14);
  name.replace(0, 3, "Sub");
  EXPECT_EQ(state.Run<std::int64_t>(name, 7, 2).value, 5);

  const auto missing = state.Run("game.Missing");
  ASSERT_FALSE(missing.ok);
  EXPECT_EQ(missing.failure->error, "no function 'game.Missing'");
  const auto raising = state.Run("strict.Start");
  ASSERT_FALSE(raising.ok);
  EXPECT_NE(raising.failure->error.find("no Start"), std::string::npos) << raising.failure->error;

  // Paths made up at run time do not fill the cache for ever.
  ASSERT_TRUE(state.DoString("made = setmetatable({}, {__index = function(_, k) return function() return k end end})").ok);
  for (int i = 0; i < 600; ++i) {
    const std::string path = "made.f" + std::to_string(i);
    ASSERT_EQ(state.Run<std::string>(path).value, "f" + std::to_string(i));
  }
  EXPECT_EQ(state.Run<std::int64_t>("Add", 2, 3).value, 6);
  EXPECT_EQ(lua_gettop(state.handle()), 0);
}

TEST_F(LuaFunctionTest, ATypedCallFromInsideAHostCallGoesBackIn) {
  ASSERT_TRUE(state.DoString(R"(
    function inner(x) if x < 0 then error('negative') end return x * 10 end
    function outer(x) return host(x) + 1 end)")
                  .ok);
  auto inner = Function("inner");
  std::string innerError;
  ASSERT_TRUE(state.SetFunction("host", [&](std::span<const Value> args) -> Value {
    const auto result = inner->Run<std::int64_t>(args[0]);
    if (!result.ok) innerError = result.failure->Describe();
    return Value(static_cast<long long>(result.value));
  }));
  EXPECT_EQ(state.Run<std::int64_t>("outer", 4).value, 41);
  EXPECT_EQ(state.Run<std::int64_t>("outer", -1).value, 1);
  EXPECT_NE(innerError.find("negative"), std::string::npos);
  EXPECT_NE(innerError.find("in function 'inner'"), std::string::npos) << innerError;
  EXPECT_EQ(lua_gettop(state.handle()), 0);
}

TEST_F(LuaFunctionTest, AnErrorInACallbackIsLoggedAndTheHostGoesOn) {
  ASSERT_TRUE(state.DoString(R"(
    calls = 0
    function broken() local t = nil; return t.field end
    function counting() calls = calls + 1 end)")
                  .ok);
  const std::shared_ptr<platform::Callable> listeners[] = {Function("broken"), Function("counting")};
  for (const auto& listener : listeners) EXPECT_EQ(listener->Invoke({}), Value());

  EXPECT_EQ(state.GetGlobal("calls"), 1);
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  const auto& line = lines.front();
  EXPECT_EQ(line.level, platform::LogLevel::Error);
  EXPECT_NE(line.text.find("attempt to index a nil value (local 't')"), std::string::npos) << line.text;
  EXPECT_NE(line.text.find("stack traceback:"), std::string::npos) << line.text;
  EXPECT_NE(line.text.find("in function 'broken'"), std::string::npos) << line.text;

  const platform::LuaResult failed = Function("broken")->Call({});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.traceback.rfind("stack traceback:", 0), 0u);
  EXPECT_EQ(failed.error.find("stack traceback"), std::string::npos);
}

// Host delegates of script functions fired from the host and, while one
// runs, again from inside the script: every level runs, a failure at any
// level is logged with its traceback, and the next call from the host goes
// in as before with the stack as it was.
TEST_F(LuaFunctionTest, DelegatesFiredFromInsideOneAnotherAllRun) {
  lua_test::Tools::listeners.clear();
  ASSERT_TRUE(state.DoString(R"(
    heard = {}
    function outer(v)
      heard[#heard + 1] = 'outer' .. v
      if v > 0 then Test.Tools.Fire(v - 1) end
    end
    function broken(v)
      if v == 1 then local t = nil; return t.field end
      heard[#heard + 1] = 'broken' .. v
    end
    Test.Tools.Listen(outer)
    Test.Tools.Listen(broken))")
                  .ok);
  const auto outer = lua_test::Tools::listeners.at(0);
  const auto broken = lua_test::Tools::listeners.at(1);
  outer(2);
  EXPECT_EQ(state.DoString("return table.concat(heard, ' ')").first, "outer2 outer1 outer0 broken0");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("in function 'broken'"), std::string::npos) << log.lines()[0].text;
  EXPECT_NE(log.lines()[0].text.find("stack traceback:"), std::string::npos) << log.lines()[0].text;

  broken(1);  // failing straight from the host
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[1].text.find("attempt to index a nil value (local 't')"), std::string::npos);
  broken(5);
  outer(0);
  EXPECT_EQ(state.DoString("return table.concat(heard, ' ', 5)").first, "broken5 outer0");
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(lua_gettop(state.handle()), 0);
  lua_test::Tools::listeners.clear();
}

TEST_F(LuaFunctionTest, CallbacksWorkFromInsideACoroutine) {
  const platform::LuaResult result = state.DoString(R"(
    local co = coroutine.wrap(function(x)
      local doubled = Test.Tools.CallWith(function(v) return v * 2 end, x)
      coroutine.yield(doubled)
      -- Host callbacks run on the main thread, so they cannot yield the coroutine.
      return Test.Tools.CallWith(function() coroutine.yield() end, 0)
    end)
    local first = co(21)
    return first, co())");
  ASSERT_TRUE(result.ok) << result.Describe();
  EXPECT_EQ(result.first, 42);
  EXPECT_EQ(result.rest.at(0), Value());
  EXPECT_TRUE(log.Contains("attempt to yield from outside a coroutine"));
}

TEST_F(LuaFunctionTest, ACallbackOutlivingItsStateIsInert) {
  ASSERT_TRUE(state.DoString("function f() return 1 end; t = {f = f}").ok);
  auto f = Function("f");
  auto t = state.GetGlobal("t").AsObject<platform::LuaTable>();
  ASSERT_TRUE(f && t);
  ASSERT_EQ(f->Invoke({}), 1);

  state.Close();
  EXPECT_FALSE(f->IsAlive());
  EXPECT_EQ(f->Invoke({}), Value());
  EXPECT_EQ(f->Invoke({}), Value());
  EXPECT_EQ(log.Count("Lua: a script function was called after its state closed"), 1);
  EXPECT_FALSE(f->Call({}).ok);
  const auto typed = f->Run<std::int64_t>();
  ASSERT_FALSE(typed.ok);
  EXPECT_EQ(typed.failure->error, "the Lua state is closed");
  EXPECT_TRUE(Value(t).IsNull());  // a table of a closed state reads as none
  EXPECT_EQ(t->Get("f"), Value());
  EXPECT_FALSE(t->Call("f").ok);
  EXPECT_FALSE(state.DoString("return 1").ok);
}

TEST_F(LuaFunctionTest, CallsFromAnotherThreadAreRefused) {
  ASSERT_TRUE(state.DoString("calls = 0; function f() calls = calls + 1 end").ok);
  auto f = Function("f");
  Value fromThread = Value("unset");
  bool typedRan = true;
  std::thread worker([&] {
    fromThread = f->Invoke({});
    typedRan = f->Run().ok;
  });
  worker.join();
  EXPECT_EQ(fromThread, Value());
  EXPECT_FALSE(typedRan);
  EXPECT_EQ(state.GetGlobal("calls"), 0);
  EXPECT_TRUE(log.Has("Lua: call refused: not on the main thread"));

  // A handle let go of on another thread gives its slot back on the main thread later.
  std::thread dropper([held = std::move(f)]() mutable { held.reset(); });
  dropper.join();
  EXPECT_TRUE(state.DoString("return 1").ok);
}

}  // namespace
