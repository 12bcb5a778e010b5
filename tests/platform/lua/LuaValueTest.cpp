#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <string>

#include "TestClasses.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTable.h"
#include "platform/lua/LuaValue.h"

using platform::LuaState;
using platform::Value;
using platform::ValueDict;
using platform::ValueList;
using Type = platform::Value::Type;

namespace {

// Equal content, dictionaries compared by key: a script table has no key order.
bool SameContent(const Value& a, const Value& b) {
  if (a.IsDict() && b.IsDict()) {
    if (a.AsDict()->Size() != b.AsDict()->Size()) return false;
    for (const auto& [key, value] : *a.AsDict()) {
      const Value* other = b.AsDict()->Find(key);
      if (!other || !SameContent(value, *other)) return false;
    }
    return true;
  }
  if (a.IsList() && b.IsList()) {
    if (a.AsList()->size() != b.AsList()->size()) return false;
    for (std::size_t i = 0; i < a.AsList()->size(); ++i) {
      if (!SameContent((*a.AsList())[i], (*b.AsList())[i])) return false;
    }
    return true;
  }
  return a == b;
}

class LuaValueTest : public ::testing::Test {
 protected:
  LuaValueTest() : state(lua_test::Registry()) {
    EXPECT_TRUE(state.BindClass("Test.Tools"));
    EXPECT_TRUE(state.DoString("function echo(...) return ... end\n"
                               "function kinds(v) return math.type(v) or type(v) end")
                    .ok);
  }

  Value Run(const std::string& code) {
    platform::LuaResult result = state.DoString(code);
    EXPECT_TRUE(result.ok) << code << "\n" << result.Describe();
    return result.first;
  }

  LuaState state;
};

TEST_F(LuaValueTest, HostValuesReachScriptsWithTheirKinds) {
  struct Case {
    Value value;
    const char* luaKind;
  };
  const Case cases[] = {
      {Value(), "nil"},
      {Value(true), "boolean"},
      {Value(std::int32_t{5}), "integer"},
      {Value(std::uint8_t{5}), "integer"},
      {Value(5LL), "integer"},
      {Value(5.0), "float"},
      {Value(0.5f), "float"},
      {Value("text"), "string"},
      {Value::FromBytes({0, 1, 2}), "string"},
      {Value(ValueList{Value(1)}), "table"},
      {Value(std::uint64_t{1} << 63), "float"},  // beyond the integer range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(state.Call("kinds", {c.value}).first, Value(c.luaKind)) << c.value.ToString();
  }
}

TEST_F(LuaValueTest, ValuesComeBackAsTheyWent) {
  ValueDict inner;
  inner.Set("deep", Value(ValueList{Value(1), Value(2.5), Value("x")}));
  ValueDict dict;
  dict.Set("n", Value(-3LL));
  dict.Set("f", Value(0.25));
  dict.Set("flag", Value(false));
  dict.Set("inner", Value(inner));
  const Value binary(std::string("a\0b\xff", 4));
  const Value cases[] = {Value(7LL), Value(7.0), Value(INT64_MIN), binary, Value(ValueList{}), Value(dict)};
  for (const Value& value : cases) {
    platform::LuaResult result = state.Call("echo", {value});
    ASSERT_TRUE(result.ok) << result.Describe();
    // Results hold tables by reference; their copy is the value that went in.
    auto table = result.first.AsObject<platform::LuaTable>();
    const Value back = table ? table->ToValue() : result.first;
    EXPECT_TRUE(SameContent(back, value)) << back.ToString() << " vs " << value.ToString();
    EXPECT_EQ(back.type() == Type::Int64, value.IsInteger()) << value.ToString();
  }
  // Through a host function the other way round: script -> host -> script.
  EXPECT_EQ(Run("return math.type(Test.Tools.Echo(3))"), "integer");
  EXPECT_EQ(Run("return math.type(Test.Tools.Echo(3.0))"), "float");
  EXPECT_EQ(Run("return math.type(Test.Tools.Echo(math.mininteger))"), "integer");
  EXPECT_EQ(Run("return #Test.Tools.Echo('a\\0b')"), 3);
  EXPECT_EQ(Run("local t = Test.Tools.Echo({a = {b = {1, 2, {c = 'd'}}}}) return t.a.b[3].c"), "d");
  EXPECT_EQ(Run("return Test.Tools.Bytes('a\\0b')"), 3);
}

TEST_F(LuaValueTest, TablesBecomeListsOrDictionaries) {
  struct Case {
    const char* table;
    Type type;
  };
  const Case cases[] = {
      {"{}", Type::List},          {"{1, 2, 3}", Type::List},   {"{a = 1}", Type::Dict},
      {"{1, 2, x = 3}", Type::Dict}, {"{[1] = 1, [3] = 3}", Type::Dict}, {"{[2.5] = 1, [true] = 2}", Type::Dict},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(std::string("return Test.Tools.TypeOf(") + c.table + ")"),
              Value(std::string(Value::TypeName(c.type))))
        << c.table;
  }
  // Keys that are not texts come as their text form.
  Run("Test.Tools.Keep({[2.5] = 1, [true] = 2, [3] = 'x'})");
  ASSERT_FALSE(lua_test::Tools::kept.empty());
  auto dict = lua_test::Tools::kept.back().AsDict();
  ASSERT_TRUE(dict);
  EXPECT_EQ(dict->Get("2.5"), 1);
  EXPECT_EQ(dict->Get("true"), 2);
  EXPECT_EQ(dict->Get("3"), "x");
  lua_test::Tools::kept.clear();
}

TEST_F(LuaValueTest, SelfHoldingValuesFailInsteadOfHanging) {
  platform::LuaResult result = state.DoString("local t = {} t.me = t return Test.Tools.Echo(t)");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("nested deeper than 64 levels"), std::string::npos) << result.error;
  EXPECT_FALSE(state.DoString("return Test.Tools.Echo({[{}] = 1})").ok);  // a table as a key cannot cross

  auto list = std::make_shared<ValueList>();
  list->push_back(Value::SharedList(list));
  result = state.Call("echo", {Value::SharedList(list)});
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("nested deeper"), std::string::npos) << result.error;
  list->clear();  // break the cycle
  EXPECT_EQ(lua_gettop(state.handle()), 0);
}

TEST_F(LuaValueTest, ResultsHoldTablesByReference) {
  platform::LuaResult result = state.DoString(R"(
    local Base = {}
    Base.__index = Base
    function Base:Greet(who) return self.name .. ' greets ' .. who end
    return setmetatable({name = 'behaviour'}, Base))");
  ASSERT_TRUE(result.ok) << result.Describe();
  auto table = result.first.AsObject<platform::LuaTable>();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->Get("name"), "behaviour");
  EXPECT_TRUE(table->HasFunction("Greet"));  // found through the metatable
  const ValueList you{Value("you")}, me{Value("me")};
  EXPECT_EQ(table->CallMethod("Greet", you).first, "behaviour greets you");
  EXPECT_FALSE(table->Call("Missing").ok);
  ASSERT_TRUE(table->Set("name", Value("renamed")));
  EXPECT_EQ(table->CallMethod("Greet", me).first, "renamed greets me");
  EXPECT_EQ(table->ToValue().AsDict()->Get("name"), "renamed");

  // The same table goes back to the script as itself.
  ASSERT_TRUE(state.SetGlobal("held", result.first));
  EXPECT_EQ(Run("return getmetatable(held).Greet ~= nil"), true);
  ASSERT_TRUE(state.DoString("function same(t) return t == held end").ok);
  EXPECT_EQ(state.Call("same", {result.first}).first, true);
  EXPECT_TRUE(table->Same(*state.GetGlobal("held").AsObject<platform::LuaTable>()));
}

TEST_F(LuaValueTest, GlobalsByDottedPath) {
  ASSERT_TRUE(state.SetGlobal("a.b.c", Value(5)));
  EXPECT_EQ(state.GetGlobal("a.b.c"), 5);
  EXPECT_EQ(state.GetGlobal("a.x.c"), Value());
  const std::string path = state.GetGlobal("package.path").AsText();
  ASSERT_TRUE(state.SetGlobal("package.path", Value(path + ";x/?.lua;")));
  EXPECT_EQ(Run("return package.path"), Value(path + ";x/?.lua;"));
  EXPECT_FALSE(state.SetGlobal("a.b.c.d", Value(1)));  // c is a number
}

}  // namespace
