#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScriptFixture.h"
#include "platform/lua/LuaTable.h"
#include "platform/runtime/HeldTable.h"

namespace {

using platform::Value;
using platform::ValueDict;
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

// The bus only passes values on: a table a script broadcasts reaches every
// listener as that very table, and nothing is copied on the way.
TEST_F(ScriptBusTest, ScriptTablesCrossTheBusAsThemselves) {
  std::vector<Value> hostHeard;
  Messenger::AddListener("T1", Callback<Value>([&](const Value& v) { hostHeard.push_back(v); }));
  Messenger::AddListener("T2", Callback<Value, Value>([&](const Value& a, const Value& b) {
    hostHeard.push_back(a);
    hostHeard.push_back(b);
  }));
  const ValueList got = Run(R"(
    local mt = {__index = {tag = 'meta'}}
    sent = setmetatable({1, 2, x = 'y'}, mt)
    sent.me = sent                                   -- holds itself
    local sparse = {[1] = 'a', [3] = 'c', [2.5] = 'f', [true] = 't'}
    got = {}
    API.AddListener2("T1", function(v) got.one = v end)
    API.AddListener3("T2", function(a, b) got.a, got.b = a, b end)
    API.Broadcast("T1", sent)
    KX_API.Broadcast("T2", sent, sparse)
    return rawequal(got.one, sent), got.one.tag, got.one.me == sent, rawequal(got.a, sent), rawequal(got.b, sparse),
           got.b[3], got.b[2] == nil, got.b[2.5], got.b[true]
  )").values();
  EXPECT_EQ(got, (ValueList{Value(true), Value("meta"), Value(true), Value(true), Value(true), Value("c"), Value(true),
                            Value("f"), Value("t")}));
  // The host's listeners hold the same tables; a copy is theirs to ask for.
  ASSERT_EQ(hostHeard.size(), 3u);
  auto held = hostHeard[0].AsObject<platform::LuaTable>();
  ASSERT_TRUE(held);
  EXPECT_TRUE(held->Same(*hostHeard[1].AsObject<platform::LuaTable>()));
  Run("sent.x = 'changed'");
  EXPECT_EQ(held->Get("x"), Value("changed")) << "a handle to the live table";
  const Value sparse = platform::HostForm(hostHeard[2]);
  ASSERT_TRUE(sparse.IsDict());
  EXPECT_EQ(sparse.AsDict()->Get(platform::DictKey::Integer(3)), Value("c"));
  EXPECT_EQ(sparse.AsDict()->Get(platform::DictKey::Number(2.5)), Value("f"));
  EXPECT_FALSE(sparse.AsDict()->Has(platform::DictKey::Integer(2)));
}

TEST_F(ScriptBusTest, HostValuesAndNilCrossTheBusWithTheirKinds) {
  using platform::DictKey;
  Run(R"(
    heard = {}
    API.AddListener3("H", function(a, b) heard.a, heard.b, heard.n = a, b, select('#', a, b) end)
  )");
  ValueDict dict;
  dict.Set(DictKey::Integer(1), Value("a"));
  dict.Set(DictKey::Integer(3), Value("c"));
  dict.Set(DictKey::Number(0.5), Value(0.5));
  dict.Set(DictKey::Flag(true), Value(7));
  dict.Set("name", Value("x"));
  Messenger::Broadcast("H", Value(dict), Value());
  const ValueList got =
      Run("local b = heard.a return heard.b == nil, heard.n, b[1], b[2] == nil, b[3], math.type(b[0.5]), b[true], "
          "math.type(b[true]), b.name")
          .values();
  EXPECT_EQ(got, (ValueList{Value(true), Value(2), Value("a"), Value(true), Value("c"), Value("float"), Value(7),
                            Value("integer"), Value("x")}));

  // nil a script broadcasts is none for the host, never the empty text.
  std::vector<Value> hostHeard;
  Messenger::AddListener("N", Callback<Value, Value>([&](const Value& a, const Value& b) {
    hostHeard.push_back(a);
    hostHeard.push_back(b);
  }));
  Run("API.Broadcast('N', nil, '')");
  ASSERT_EQ(hostHeard.size(), 2u);
  EXPECT_EQ(hostHeard[0].type(), Value::Type::None);
  EXPECT_EQ(hostHeard[1], Value(""));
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

TEST_F(ScriptBusTest, TheTwoArgumentFormRemovesWhatItAdded) {
  Run(R"(
    heard = 0
    g = function(a, b) heard = heard + a + b end
    API.AddListener3("P", g)
    API.AddListener3("P", g)
    API.Broadcast("P", 1, 2)
    API.RemoveListener3("P", g)
    API.Broadcast("P", 1, 2)
    API.RemoveListener3("P", g)
    API.RemoveListener3("P", g)
    API.Broadcast("P", 1, 2)
  )");
  EXPECT_EQ(Global("heard").AsInt(), 9) << "two, then one, then none; removing too often is no error";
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
