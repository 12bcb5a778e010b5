#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "TestClasses.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTable.h"
#include "support/LogCapture.h"

using platform::LuaFunction;
using platform::LuaState;
using platform::Value;
using platform::ValueList;

namespace {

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
  EXPECT_TRUE(Value(t).IsNull());  // a table of a closed state reads as none
  EXPECT_EQ(t->Get("f"), Value());
  EXPECT_FALSE(t->Call("f").ok);
  EXPECT_FALSE(state.DoString("return 1").ok);
}

TEST_F(LuaFunctionTest, CallsFromAnotherThreadAreRefused) {
  ASSERT_TRUE(state.DoString("calls = 0; function f() calls = calls + 1 end").ok);
  auto f = Function("f");
  Value fromThread = Value("unset");
  std::thread worker([&] { fromThread = f->Invoke({}); });
  worker.join();
  EXPECT_EQ(fromThread, Value());
  EXPECT_EQ(state.GetGlobal("calls"), 0);
  EXPECT_TRUE(log.Has("Lua: call refused: not on the main thread"));

  // A handle let go of on another thread gives its slot back on the main thread later.
  std::thread dropper([held = std::move(f)]() mutable { held.reset(); });
  dropper.join();
  EXPECT_TRUE(state.DoString("return 1").ok);
}

}  // namespace
