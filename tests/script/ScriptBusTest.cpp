#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptTestSupport.h"

namespace {

using platform::Value;
using platform::ValueList;

class ScriptBusTest : public scripttest::ScriptFixture {
 protected:
  void SetUp() override { StartEnv(); }

  Value Global(std::string_view path) { return API::env()->Get(path); }
};

// The values each arity carries, both ways.
const ValueList kArgs{Value(7), Value("b"), Value(true), Value(2.5)};

TEST_F(ScriptBusTest, ScriptBroadcastsReachHostListeners) {
  std::vector<ValueList> heard(5);
  Messenger::AddListener("E0", Callback<>([&] { heard[0].push_back(Value("called")); }));
  Messenger::AddListener("E1", Callback<Value>([&](const Value& a) { heard[1] = {a}; }));
  Messenger::AddListener("E2", Callback<Value, Value>([&](const Value& a, const Value& b) { heard[2] = {a, b}; }));
  Messenger::AddListener(
      "E4", Callback<Value, Value, Value, Value>([&](const Value& a, const Value& b, const Value& c, const Value& d) {
        heard[4] = {a, b, c, d};
      }));
  Run(R"(
    API.Broadcast("E0")
    API.Broadcast("E1", 7)
    KX_API.Broadcast("E2", 7, "b")
    API.Broadcast("E4", 7, "b", true, 2.5)
  )");
  EXPECT_EQ(heard[0], ValueList{Value("called")});
  for (const int arity : {1, 2, 4}) {
    EXPECT_EQ(heard[arity], ValueList(kArgs.begin(), kArgs.begin() + arity)) << arity << " arguments";
  }
}

TEST_F(ScriptBusTest, HostBroadcastsReachScriptListeners) {
  Run(R"(
    heard = {}
    API.AddListener("H0", function(...) heard[0] = select('#', ...) end)
    API.AddListener2("H1", function(...) heard[1] = {...} end)
    API.AddListener3("H2", function(...) heard[2] = {...} end)
    API.AddListener4("H4", function(...) heard[4] = {...} end)
  )");
  Messenger::Broadcast("H0");
  Messenger::Broadcast("H1", kArgs[0]);
  Messenger::Broadcast("H2", kArgs[0], kArgs[1]);
  Messenger::Broadcast("H4", kArgs[0], kArgs[1], kArgs[2], kArgs[3]);
  EXPECT_EQ(Run("return heard[0]").first.AsInt(-1), 0);
  for (const int arity : {1, 2, 4}) {
    const ValueList got =
        Run("local t = heard[" + std::to_string(arity) + "] return #t, t[1], t[2], t[3], t[4]").values();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].AsInt(), arity);
    EXPECT_EQ(ValueList(got.begin() + 1, got.begin() + 1 + arity), ValueList(kArgs.begin(), kArgs.begin() + arity))
        << arity << " arguments";
  }
}

TEST_F(ScriptBusTest, AnErrorInAListenerIsLoggedAndTheNextListenerRuns) {
  Run(R"(
    nextRan = false
    API.AddListener2("ERR", function(v) error("listener broke on " .. tostring(v)) end)
    API.AddListener2("ERR", function(v) nextRan = v end)
  )");
  EXPECT_NO_THROW(Messenger::Broadcast("ERR", Value(3)));
  EXPECT_EQ(Global("nextRan").AsInt(), 3);
  bool logged = false;
  for (const auto& line : log.lines()) {
    if (line.level == platform::LogLevel::Error && line.text.find("listener broke on 3") != std::string::npos) {
      logged = line.text.find("stack traceback:") != std::string::npos;
    }
  }
  EXPECT_TRUE(logged);
}

TEST_F(ScriptBusTest, TheSameFunctionAddsTwiceAndRemovesOnce) {
  Run(R"(
    count = 0
    f = function() count = count + 1 end
    API.AddListener2("T", f)
    API.AddListener2("T", f)
    API.Broadcast("T", 1)
    API.RemoveListener2("T", f)
    API.Broadcast("T", 1)
  )");
  EXPECT_EQ(Global("count").AsInt(), 3);
}

TEST_F(ScriptBusTest, RemovingNeverRaisesWhileAddingReportsTheSignature) {
  const platform::LuaResult result = Run(R"(
    API.RemoveListener("never", function() end)
    API.RemoveListener4("never", nil)
    API.AddListener2("S", function(v) end)
    API.RemoveListener("S", function() end)
    local ok, err = pcall(API.AddListener, "S", function() end)
    return ok, tostring(err)
  )");
  const ValueList values = result.values();
  ASSERT_EQ(values.size(), 2u);
  EXPECT_FALSE(values[0].AsBool(true));
  EXPECT_NE(values[1].AsText().find("S"), std::string::npos) << values[1].AsText();
  // A mismatched broadcast is the script's error too.
  const platform::LuaResult broadcast = API::env()->state().DoString("API.Broadcast('S')", "=test");
  EXPECT_FALSE(broadcast.ok);
}

}  // namespace
