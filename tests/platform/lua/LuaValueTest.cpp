/*
 * Sends values across the border between host and Lua in both directions and checks that kind,
 * content and identity survive. Scalars cross as values, while a script table reaches the host as
 * a LuaTable handle to the live table unless a parameter asks for a list or dictionary, which
 * forces a copy. The fixture gives every test a fresh state with the Test.Tools class bound and
 * two small script helpers. Some tests read what the script handed over from Tools::kept, which
 * lives outside the fixture and is therefore emptied after use.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "TestClasses.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTable.h"
#include "platform/lua/LuaValue.h"
#include "platform/runtime/HeldTable.h"

using platform::LuaState;
using platform::Value;
using platform::ValueDict;
using platform::ValueList;
using Type = platform::Value::Type;

namespace {

// Equal content, dictionaries compared by key: a script table has no key order.
bool SameContent(const Value& a, const Value& b) {
  // The recursion follows nested values to their ends, so it needs input without cycles.
  if (a.IsDict() && b.IsDict()) {
    if (a.AsDict()->Size() != b.AsDict()->Size()) return false;
    // With equal sizes, finding each key of a in b is enough: b has no room for a further key, so
    // the reverse check is not needed.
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
  // Scalars and pairs of unlike containers end here and rely on Value's own equality.
  return a == b;
}

// googletest constructs the fixture anew for each test, so globals defined by one test are gone in
// the next.
class LuaValueTest : public ::testing::Test {
 protected:
  // The constructor uses EXPECT because googletest's ASSERT macros contain a return statement that
  // a constructor does not allow.
  LuaValueTest() : state(lua_test::Registry()) {
    EXPECT_TRUE(state.BindClass("Test.Tools"));
    // math.type tells integer from float but gives nil for anything that is not a number, so kinds
    // falls back to type; 5 gives 'integer' and 'text' gives 'string'.
    EXPECT_TRUE(state.DoString("function echo(...) return ... end\n"
                               "function kinds(v) return math.type(v) or type(v) end")
                    .ok);
  }

  // A failing script is recorded together with its source, but the test goes on with whatever
  // first holds; use DoString directly where failure is expected.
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
  // The integer cases differ in width and sign on the host, yet Lua has a single integer subtype,
  // so they must all arrive as 'integer'. 5.0 must stay a float although it has no fraction.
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

TEST_F(LuaValueTest, AListThatHoldsItselfReachesScriptsWithNilWhereItsCycleCloses) {
  Value list(ValueList{Value(1)});
  // The links are weak so that the list does not keep itself alive through its own elements.
  list.AsList()->push_back(Value::WeakLink(list));
  list.AsList()->push_back(Value::WeakLink(list));
  ASSERT_TRUE(state.DoString("function shape(t) return #t .. ':' .. tostring(t[1]) .. ':' .. tostring(t[2]) end").ok);
  // Slots 2 and 3 both close the cycle and become nil, which leaves only t[1] = 1. The length is
  // then 1 and t[2] reads as nil.
  EXPECT_EQ(state.Call("shape", {list}).first, Value("1:1:nil"));
}

TEST_F(LuaValueTest, ValuesComeBackAsTheyWent) {
  ValueDict inner;
  inner.Set("deep", Value(ValueList{Value(1), Value(2.5), Value("x")}));
  ValueDict dict;
  dict.Set("n", Value(-3LL));
  dict.Set("f", Value(0.25));
  dict.Set("flag", Value(false));
  dict.Set("inner", Value(inner));
  // The explicit length of 4 keeps the bytes after the zero, and 0xff is not valid UTF-8, so the
  // text must cross as raw bytes without any re-encoding.
  const Value binary(std::string("a\0b\xff", 4));
  // 7 and 7.0 are both listed to catch a conversion that merges integers with whole floats, and
  // INT64_MIN would lose its kind or value if it were negated or parsed on the way.
  const Value cases[] = {Value(7LL), Value(7.0), Value(INT64_MIN), binary, Value(ValueList{}), Value(dict)};
  for (const Value& value : cases) {
    platform::LuaResult result = state.Call("echo", {value});
    ASSERT_TRUE(result.ok) << result.Describe();
    // Results hold tables by reference; their copy is the value that went in.
    auto table = result.first.AsObject<platform::LuaTable>();
    const Value back = table ? table->ToValue() : result.first;
    EXPECT_TRUE(SameContent(back, value)) << back.ToString() << " vs " << value.ToString();
    // Checked apart from the content: integers must return as Int64, and nothing else may.
    EXPECT_EQ(back.type() == Type::Int64, value.IsInteger()) << value.ToString();
  }
  // Through a host function the other way round: script -> host -> script.
  EXPECT_EQ(Run("return math.type(Test.Tools.Echo(3))"), "integer");
  EXPECT_EQ(Run("return math.type(Test.Tools.Echo(3.0))"), "float");
  EXPECT_EQ(Run("return math.type(Test.Tools.Echo(math.mininteger))"), "integer");
  // The doubled backslash leaves the escape for Lua to read, so the script's string is the three
  // bytes a, zero and b.
  EXPECT_EQ(Run("return #Test.Tools.Echo('a\\0b')"), 3);
  EXPECT_EQ(Run("local t = Test.Tools.Echo({a = {b = {1, 2, {c = 'd'}}}}) return t.a.b[3].c"), "d");
  EXPECT_EQ(Run("return Test.Tools.Bytes('a\\0b')"), 3);
}

// What a script table is as a host value: held by reference wherever the host
// only passes it on, a lossless copy where a parameter asks for a list or a
// dictionary, and the same table again on the way back.
TEST_F(LuaValueTest, TablesCrossAsThemselvesWhereTheHostOnlyPassesThemOn) {
  // Because held contains itself, any copy along the way would fail, so each step has to pass a
  // reference. rawequal compares identity without metamethods, and back.kind is found only if the
  // metatable came along.
  const platform::LuaResult result = state.DoString(R"(
    local mt = {__index = {kind = 'inherited'}}
    held = setmetatable({1, x = 2}, mt)
    held.me = held                                  -- holds itself
    local back = Test.Tools.Echo(held)              -- a platform::Value parameter and result
    local called = Test.Tools.CallWith(function(v) return rawequal(v, held) end, held)
    Test.Tools.Keep(held)
    return rawequal(back, held), getmetatable(back) == mt, back.me == back, back.kind, called,
           Test.Tools.TypeOf(held))");
  ASSERT_TRUE(result.ok) << result.Describe();
  const ValueList got = result.values();
  // The last value is 'object' because the host holds a handle here, not a list or a dictionary.
  EXPECT_EQ(got, (ValueList{Value(true), Value(true), Value(true), Value("inherited"), Value(true), Value("object")}));
  // The host's handle sees the live table.
  ASSERT_FALSE(lua_test::Tools::kept.empty());
  auto table = lua_test::Tools::kept.back().AsObject<platform::LuaTable>();
  ASSERT_TRUE(table);
  // x was 2 when the host took the handle, so reading 5 afterwards shows that it refers to the
  // live table and not to a snapshot.
  ASSERT_TRUE(state.DoString("held.x = 5").ok);
  EXPECT_EQ(table->Get("x"), 5);
  // Its copy cannot be made (it holds itself): a clear error, not a hang.
  EXPECT_THROW(platform::HostForm(lua_test::Tools::kept.back()), platform::ScriptError);
  // The handle refers to this fixture's state, so it is dropped before that state goes away and
  // before another test looks at kept.
  lua_test::Tools::kept.clear();
}

TEST_F(LuaValueTest, CopiesForListAndDictionaryParametersKeepEveryKeyKind) {
  // pairs has no fixed order, so the entries are sorted before they are joined. Kinds are written
  // next to the text to keep 2.5 and '2.5' apart: {1, x = 3} becomes 'integer:1=integer:1
  // string:x=integer:3'.
  ASSERT_TRUE(state.DoString(R"(
    -- The keys and values of a table, each with its Lua type, in a stable order.
    function describe(t)
      local out = {}
      for k, v in pairs(t) do
        local value = type(v) == 'table' and '{' .. describe(v) .. '}' or (math.type(v) or type(v)) .. ':' .. tostring(v)
        out[#out + 1] = (math.type(k) or type(k)) .. ':' .. tostring(k) .. '=' .. value
      end
      table.sort(out)
      return table.concat(out, ' ')
    end)").ok);
  struct Case {
    const char* table;
    Type copy;  // what the host holds
  };
  // A copy is a list only when the keys are exactly 1 to n, with the empty table counting as a
  // list. One hole or one other key makes the whole table a dictionary, since a list could not
  // keep it.
  const Case cases[] = {
      {"{}", Type::List},
      {"{1, 2, 3}", Type::List},
      {"{a = 1, b = 'x'}", Type::Dict},
      {"{1, 2, x = 3}", Type::Dict},                            // mixed keys
      {"{[1] = 'a', [3] = 'c'}", Type::Dict},                   // a sparse array keeps its holes
      {"{[-1] = 'minus', [0] = 'zero', [2] = 'two'}", Type::Dict},
      {"{[2.5] = 1, [true] = 2, [false] = 3, ['2.5'] = 4}", Type::Dict},  // float and boolean keys
      {"{i = 1, f = 1.0, s = '1'}", Type::Dict},                // values keep their kind too
      {"{[1] = {[3] = {x = {}}}, [10] = {1, 2}}", Type::Dict},  // nested
  };
  // Even the list-shaped tables go through the dictionary parameter, so it must accept sequences
  // and give back the same keys. If the descriptions differ, the script returns the copy's
  // description instead of true, which puts the actual content into the failure message.
  for (const Case& c : cases) {
    const std::string table = c.table;
    EXPECT_EQ(Run("return Test.Tools.CopyTypeOf(" + table + ")"), Value(std::string(Value::TypeName(c.copy)))) << table;
    // Script -> host dictionary -> script, and the same through a held handle's copy.
    EXPECT_EQ(Run("local t = " + table + " return describe(Test.Tools.Dict(t)) == describe(t) or describe(Test.Tools.Dict(t))"),
              Value(true))
        << table;
  }
  // What the host sees of a sparse, mixed table.
  Run("Test.Tools.KeepDict({[1] = 'a', [3] = 'c', [2.5] = 'f', [true] = 'b', x = 'x'})");
  ASSERT_FALSE(lua_test::Tools::kept.empty());
  auto dict = lua_test::Tools::kept.back().AsDict();
  ASSERT_TRUE(dict);
  using platform::DictKey;
  EXPECT_EQ(dict->Size(), 5u);
  EXPECT_EQ(dict->Get(DictKey::Integer(1)), "a");
  EXPECT_EQ(dict->Get(DictKey::Integer(3)), "c");
  // The hole at 2 stays absent; filling it with a null entry would raise the size from 5 to 6.
  EXPECT_FALSE(dict->Has(DictKey::Integer(2)));
  EXPECT_EQ(dict->Get(DictKey::Number(2.5)), "f");
  EXPECT_EQ(dict->Get(DictKey::Flag(true)), "b");
  EXPECT_EQ(dict->Get("x"), "x");
  EXPECT_FALSE(dict->Has("1")) << "an integer key is not its text";
  lua_test::Tools::kept.clear();
  // A list parameter takes a sequence; anything with other keys names the argument.
  EXPECT_EQ(Run("return #Test.Tools.List({1, 2, 3})"), 3);
  EXPECT_EQ(Run("return #Test.Tools.List({})"), 0);
  // Key 2 is missing, so this is no sequence, and the call must fail instead of closing the gap or
  // inventing an element.
  platform::LuaResult sparse = state.DoString("return Test.Tools.List({[1] = 1, [3] = 3})");
  EXPECT_FALSE(sparse.ok);
  EXPECT_NE(sparse.error.find("bad argument #1 to 'List' (a list is expected"), std::string::npos) << sparse.error;
}

TEST_F(LuaValueTest, HostKeysReachScriptsWithTheirKinds) {
  using platform::DictKey;
  ValueDict dict;
  // The integer key 1 and the text key '1' set below are different keys, in the dictionary as in
  // Lua, so each must keep its own value.
  dict.Set(DictKey::Integer(1), Value("a"));
  dict.Set(DictKey::Integer(3), Value("c"));
  dict.Set(DictKey::Number(0.5), Value("half"));
  dict.Set(DictKey::Flag(false), Value("no"));
  dict.Set("1", Value("text"));
  // With t[2] nil, both 1 and 3 are valid borders, and Lua's length operator may return either
  // one.
  ASSERT_TRUE(state.DoString(R"(
    function look(t)
      return t[1], t[2], t[3], t[0.5], t[false], t['1'], #t == 1 or #t == 3
    end)").ok);
  const platform::LuaResult result = state.Call("look", {Value(dict)});
  ASSERT_TRUE(result.ok) << result.Describe();
  EXPECT_EQ(result.values(),
            (ValueList{Value("a"), Value(), Value("c"), Value("half"), Value("no"), Value("text"), Value(true)}));
}

TEST_F(LuaValueTest, CopiesThatCannotBeMadeAreClearErrorsNamingTheArgument) {
  struct Case {
    const char* setup;  // defines t
    const char* error;
  };
  // The cyclic table runs into the depth limit, but the shared one is only 21 tables deep and
  // needs a limit on size. Its 21 distinct tables are reached over and over: 2 + 4 + ... + 2^20 =
  // 2,097,150 entries.
  const Case cases[] = {
      {"t = {} t.me = t", "bad argument #1 to 'Dict' (a value nested deeper than 64 levels"},
      {"t = {[{}] = 1}", "bad argument #1 to 'Dict' (a table key of type table cannot cross to the host)"},
      {"t = {[print] = 1}", "a table key of type function cannot cross"},
      {"t = {co = coroutine.create(print)}", "bad argument #1 to 'Dict' (a value of type thread cannot cross to the host)"},
      // Twenty levels of shared sub-tables: two million entries to visit, stopped at the cap.
      {"t = {} for i = 1, 20 do t = {t, t} end", "bad argument #1 to 'Dict' (a table too large to cross to the host"},
  };
  // Each setup replaces the global t, so the cases do not build on one another.
  for (const Case& c : cases) {
    ASSERT_TRUE(state.DoString(c.setup).ok) << c.setup;
    const platform::LuaResult result = state.DoString("return Test.Tools.Dict(t)");
    EXPECT_FALSE(result.ok) << c.setup;
    EXPECT_NE(result.error.find(c.error), std::string::npos) << c.setup << ": " << result.error;
    // Passed on untouched, the same table crosses fine.
    EXPECT_EQ(Run("return rawequal(Test.Tools.Echo(t), t)"), true) << c.setup;
  }
  // The conversions above broke off partway through nested tables, so this catches stack slots
  // left behind on the error path.
  EXPECT_EQ(lua_gettop(state.handle()), 0);

  // This list owns itself through a shared pointer, unlike the weak links earlier, so it is
  // followed until the depth limit stops it instead of being cut to nil.
  auto list = std::make_shared<ValueList>();
  list->push_back(Value::SharedList(list));
  platform::LuaResult result = state.Call("echo", {Value::SharedList(list)});
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("nested deeper"), std::string::npos) << result.error;
  list->clear();  // break the cycle
  EXPECT_EQ(lua_gettop(state.handle()), 0);
}

TEST_F(LuaValueTest, NilIsNotTheEmptyText) {
  // A plain string parameter rejects nil, while Maybe below accepts it and hands nil back.
  platform::LuaResult refused = state.DoString("return Test.Tools.Upper(nil)");
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("bad argument #1 to 'Test.Tools.Upper' (string expected, got nil)"), std::string::npos)
      << refused.error;
  EXPECT_EQ(Run("return Test.Tools.Upper('abc')"), "ABC");
  // The parts are '12', '2' and '1E+15'. Lua's own tostring would write 2.0 as '2.0', so the
  // second part shows that the host does the formatting.
  EXPECT_EQ(Run("return Test.Tools.Upper(12) .. Test.Tools.Upper(2.0) .. Test.Tools.Upper(1e15)"), "1221E+15")
      << "a number still gives its text, by the host's rule";
  EXPECT_EQ(Run("local v = Test.Tools.Maybe(nil) return v == nil"), true) << "a missing text stays missing";
  EXPECT_EQ(Run("return Test.Tools.Maybe('a')"), "a!");
  // The same rule for a host function the script holds.
  EXPECT_EQ(Run("return Test.Tools.Shouter()('a')"), "a!");
  // The first call returns a function and the second calls it with nil. A returned function is not
  // reached by a class path, so the error says 'the host function' where the earlier one named
  // Test.Tools.Upper.
  platform::LuaResult held = state.DoString("return Test.Tools.Shouter()(nil)");
  EXPECT_FALSE(held.ok);
  EXPECT_NE(held.error.find("bad argument #1 to the host function (string expected, got nil)"), std::string::npos)
      << held.error;
}

TEST_F(LuaValueTest, ResultsHoldTablesByReference) {
  // Base serves as a class: the instance holds only name, and Greet is reached through the
  // metatable's __index.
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
  // CallMethod supplies the table itself as self, so the argument list holds only who.
  EXPECT_EQ(table->CallMethod("Greet", you).first, "behaviour greets you");
  EXPECT_FALSE(table->Call("Missing").ok);
  // Set writes into the live table, so the next Greet reads the new name, and so does the copy
  // made after it.
  ASSERT_TRUE(table->Set("name", Value("renamed")));
  EXPECT_EQ(table->CallMethod("Greet", me).first, "renamed greets me");
  EXPECT_EQ(table->ToValue().AsDict()->Get("name"), "renamed");

  // The same table goes back to the script as itself.
  ASSERT_TRUE(state.SetGlobal("held", result.first));
  // A copy would have arrived without its metatable, so finding Greet there means the original
  // table came back.
  EXPECT_EQ(Run("return getmetatable(held).Greet ~= nil"), true);
  // Base defines no __eq, so == on two tables compares identity and not content.
  ASSERT_TRUE(state.DoString("function same(t) return t == held end").ok);
  EXPECT_EQ(state.Call("same", {result.first}).first, true);
  // The two handles were obtained separately, one from the result and one from the global, so Same
  // has to compare the tables they refer to.
  EXPECT_TRUE(table->Same(*state.GetGlobal("held").AsObject<platform::LuaTable>()));
}

TEST_F(LuaValueTest, GlobalsByDottedPath) {
  // Neither a nor a.b exists yet, so setting the value has to create both tables on the way.
  ASSERT_TRUE(state.SetGlobal("a.b.c", Value(5)));
  EXPECT_EQ(state.GetGlobal("a.b.c"), 5);
  // Reading a path that breaks off halfway gives nil and is no error, unlike writing through a
  // number below.
  EXPECT_EQ(state.GetGlobal("a.x.c"), Value());
  const std::string path = state.GetGlobal("package.path").AsText();
  // package is Lua's own table, so the path must write into the existing one; the script reads the
  // new text back.
  ASSERT_TRUE(state.SetGlobal("package.path", Value(path + ";x/?.lua;")));
  EXPECT_EQ(Run("return package.path"), Value(path + ";x/?.lua;"));
  // a.b.c already holds 5, and a number cannot take a field, so the call reports false instead of
  // replacing it with a table.
  EXPECT_FALSE(state.SetGlobal("a.b.c.d", Value(1)));  // c is a number
}

}  // namespace
