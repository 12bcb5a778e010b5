#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "TestClasses.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTable.h"
#include "platform/runtime/OverloadRule.h"
#include "support/FrameDriver.h"

using platform::LuaResult;
using platform::LuaState;
using platform::Value;

namespace {

class LuaBindingTest : public ::testing::Test {
 protected:
  LuaBindingTest() : state(lua_test::Registry()) {
    for (auto name : {"Test.Shape", "Test.Geo.Circle", "Test.Color", "Test.Tools", "Engine.GameObject"}) {
      EXPECT_TRUE(state.BindClass(name)) << name;
    }
  }
  ~LuaBindingTest() override { EXPECT_EQ(lua_gettop(state.handle()), 0) << "a binding left values on the stack"; }

  // Runs a chunk that must succeed and returns its first result.
  Value Run(const std::string& code) {
    LuaResult result = state.DoString(code);
    EXPECT_TRUE(result.ok) << code << "\n" << result.Describe();
    return result.first;
  }
  // Runs code that must fail and returns the message.
  std::string Fail(const std::string& code) {
    LuaResult result = state.DoString(code);
    EXPECT_FALSE(result.ok) << code;
    return result.error;
  }

  LuaState state;
};

// A script's call reaches a member through its typed entry; templates and
// messages through its Value entry. Both read and give the same.
TEST_F(LuaBindingTest, TypedAndValueEntriesAgree) {
  const platform::ClassRegistry& registry = lua_test::Registry();
  const platform::ClassInfo& tools = *registry.Find("Test.Tools");
  struct Case {
    const char* method;
    std::vector<Value> args;
    const char* script;  // the same call from a script
  };
  const Case cases[] = {
      {"Add", {Value(2), Value(3.0)}, "return Test.Tools.Add(2, 3.0)"},
      {"Echo", {Value("text")}, "return Test.Tools.Echo('text')"},
      {"TypeOf", {Value(1.5)}, "return Test.Tools.TypeOf(1.5)"},
      {"IsNone", {Value()}, "return Test.Tools.IsNone(nil)"},
      {"Bytes", {Value("four")}, "return Test.Tools.Bytes('four')"},
      {"Color", {Value(1)}, "return Test.Tools.Color(1)"},
      {"Small", {Value(-128)}, "return Test.Tools.Small(-128)"},
  };
  for (const Case& c : cases) {
    const platform::MethodInfo* method = registry.FindMethod(tools, c.method, true);
    ASSERT_NE(method, nullptr) << c.method;
    EXPECT_EQ(platform::InvokeMethod(*method, c.args), Run(c.script)) << c.script;
  }
  const platform::ClassInfo& shape = *registry.Find("Test.Shape");
  const Value made = platform::Construct(shape, std::vector<Value>{Value("s")});
  const Value self[] = {made, Value(std::int64_t{2})};
  EXPECT_EQ(platform::InvokeMethod(*registry.FindMethod(shape, "Scale", false), self),
            Run("return Test.Shape('s'):Scale(2)"));
  EXPECT_NE(Fail("Test.Tools.Small(300)").find("Test.Tools.Small: integer out of range"), std::string::npos);

  // Properties and fields: written by one entry, read by the other.
  ASSERT_TRUE(state.SetGlobal("held", made));
  Run("held.name = 'typed'; held.weight = 2");
  EXPECT_EQ(registry.FindProperty(shape, "name", false)->get(made), "typed");
  EXPECT_EQ(registry.FindProperty(shape, "weight", false)->get(made), 2.0);
  registry.FindProperty(shape, "name", false)->set(made, Value("by value"));
  EXPECT_EQ(Run("return held.name"), "by value");
  Run("Test.Tools.counter = 41");
  EXPECT_EQ(registry.FindProperty(tools, "counter", true)->get(Value()), 41);
  EXPECT_EQ(Run("return Test.Tools.counter + 1"), 42);
  EXPECT_EQ(Run("return Test.Tools.Version"), registry.FindProperty(tools, "Version", true)->get(Value()));
  Run("held = nil");
}

TEST_F(LuaBindingTest, MembersOfAClassTree) {
  struct Case {
    const char* code;
    Value expected;
  };
  const Case cases[] = {
      // constructors: calling the class or New, overloads by argument count
      {"return Test.Shape().name", "shape"},
      {"return Test.Shape.New('a').name", "a"},
      {"return Test.Geo.Circle('c'):Describe()", "circle c"},
      // properties and fields, a derived class seeing its base's
      {"local s = Test.Shape('a'); s.name = 'b'; return s.name", "b"},
      {"local c = Test.Geo.Circle('c'); c.name = 'd'; return c:Describe()", "circle d"},
      {"return Test.Shape().id", 7},
      {"local s = Test.Shape(); s.weight = 3; return math.type(s.weight)", "float"},
      {"return Test.Geo.Circle('c').radius + Test.Geo.Circle('c').weight", 3.5},
      {"return Test.Shape().missing", Value()},
      // methods: a callable taking the receiver; the class table reaching instance methods
      {"local s = Test.Shape('x'); s:Rename('pre-'); return s.name", "pre-x"},
      {"return Test.Shape.Describe(Test.Geo.Circle('c'))", "circle c"},
      // statics: own first, then the base's
      {"return Test.Geo.Circle.Kind()", "circle"},
      {"return Test.Shape.Kind()", "shape"},
      {"return Test.Geo.Circle.Made()", 1},
      {"return math.type(Test.Tools.Add(2, 3))", "integer"},
      {"return Test.Tools.Version", "1.0"},
      {"return Test.Tools.Count(1, 'a', {})", 3},
      // enumerations
      {"return Test.Color.Green", 2},
      {"return math.type(Test.Color.Red)", "integer"},
      {"return Test.Tools.Color(Test.Color.Green)", "green"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.code), c.expected) << c.code;
}

TEST_F(LuaBindingTest, OverloadsByCountThenType) {
  struct Case {
    const char* code;
    const char* expected;
  };
  const Case cases[] = {
      {"return Test.Shape():Scale(2)", "int 2"},
      {"return Test.Shape():Scale(2.5)", "double"},
      {"return Test.Shape():Scale(2.0)", "double"},  // a float stays a float
      {"return Test.Shape():Scale(1, 2)", "two"},
      {"return Test.Shape():Mix('a')", "text"},
      {"return Test.Shape():Mix(true)", "bool"},
      {"return Test.Shape():Mix(Test.Geo.Circle('c'))", "shape"},  // a derived object fits its base
      {"return Test.Shape():Mix(5)", "text"},                      // a number reads as a text
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.code), Value(c.expected)) << c.code;

  EXPECT_NE(Fail("Test.Shape():Scale('x')").find("no overload of 'Test.Shape.Scale' takes (string)"), std::string::npos);
  EXPECT_NE(Fail("Test.Tools.Add(1)").find("'Test.Tools.Add' takes 2 arguments, got 1"), std::string::npos);
  EXPECT_NE(Fail("Test.Tools.Add(1, {})").find("bad argument #2 to 'Test.Tools.Add' (integer expected, got table)"),
            std::string::npos);
  EXPECT_NE(Fail("Test.Tools.Small(300)").find("integer out of range"), std::string::npos);
}

TEST_F(LuaBindingTest, ScriptMistakesGiveClearErrors) {
  struct Case {
    const char* code;
    const char* message;
  };
  const Case cases[] = {
      {"Test.Shape().id = 3", "property 'Test.Shape.id' is read-only"},
      {"Test.Tools.Version = '2'", "property 'Test.Tools.Version' is read-only"},
      {"Test.Shape().nope = 1", "'Test.Shape' has no member 'nope'"},
      {"Test.Shape().Describe = 1", "cannot assign to method 'Test.Shape.Describe'"},
      {"Test.Shape().name = {}", "bad value for 'Test.Shape.name' (string expected, got table)"},
      {"Test.Tools.nope = 1", "class 'Test.Tools' has no static member 'nope'"},
      {"Test.Shape().Describe()", "'Test.Shape.Describe' needs the object it is called on"},
      {"Test.Shape.Describe(Test.Tools)", "'Test.Shape.Describe' needs the object it is called on"},
      {"Test.Geo.Circle.Describe(Test.Shape())", "the receiver is not an object of this class"},
  };
  for (const Case& c : cases) {
    const std::string message = Fail(c.code);
    EXPECT_NE(message.find(c.message), std::string::npos) << c.code << " -> " << message;
    EXPECT_EQ(message.rfind("(string):1: ", 0), 0u) << "the position in the script comes first: " << message;
  }
  // Writes that are allowed still land.
  Run("Test.Tools.counter = 5");
  EXPECT_EQ(lua_test::Tools::counter, 5);
  EXPECT_EQ(Run("return Test.Tools.counter"), 5);
}

TEST_F(LuaBindingTest, HostExceptionsBecomeScriptErrors) {
  // A long text makes heap-held strings in the failing frame: ASan's leak
  // check sees it when a destructor was skipped by the Lua error.
  const Value result = Run(R"(
    local ok, message = pcall(Test.Tools.Throw, string.rep('x', 200))
    return (ok and 'no error' or message))");
  EXPECT_NE(result.AsText().find("Test.Tools.Throw: boom xxxx"), std::string::npos) << result.AsText();
  EXPECT_EQ(Run("return 1 + 1"), 2);  // the state carries on
}

TEST_F(LuaBindingTest, DestroyedObjectReadsAsNil) {
  support::FrameDriver driver;
  auto hero = platform::GameObject::Create("hero");
  ASSERT_TRUE(state.SetGlobal("hero", Value(hero)));
  EXPECT_EQ(Run("return hero.name"), "hero");
  Run("hero:SetActive(false); setActive = hero.SetActive");
  EXPECT_FALSE(hero->activeSelf());
  EXPECT_EQ(Run("return hero == Test.Tools.Echo(hero)"), true);  // one userdata per object

  platform::Object::Destroy(hero.get());
  driver.step();

  EXPECT_EQ(Run("return hero.name"), Value());
  EXPECT_EQ(Run("return Test.Tools.IsNone(hero)"), true);  // crosses to the host as none
  EXPECT_TRUE(state.DoString("return hero").first.IsNull());
  EXPECT_EQ(Run("return tostring(hero)"), "null");
  EXPECT_NE(Fail("setActive(hero, true)").find("'Engine.GameObject.SetActive' called on a destroyed object"),
            std::string::npos);
  EXPECT_NE(Fail("hero.name = 'x'").find("cannot set 'name': the object is destroyed"), std::string::npos);
}

TEST_F(LuaBindingTest, ClassLookupIsLimitedToRegisteredClasses) {
  ASSERT_TRUE(state.InstallClassLookup("FindClass"));
  EXPECT_EQ(Run("return Test.Hidden"), Value());  // not installed under its name
  EXPECT_EQ(Run("return FindClass('Test.Hidden').Secret()"), 42);
  EXPECT_EQ(Run("return FindClass('Test.Tools') == Test.Tools"), true);
  EXPECT_EQ(Run("return FindClass('Test.Nope')"), Value());
  EXPECT_EQ(Run("return FindClass('string')"), Value());  // globals are not classes

  EXPECT_EQ(state.ImportNamespace("Test.Geo"), 1);
  EXPECT_EQ(Run("return Circle == Test.Geo.Circle"), true);
}

TEST_F(LuaBindingTest, ObjectsOfUnknownClassesCrossOpaquely) {
  ASSERT_TRUE(state.SetGlobal("adder", Value(std::shared_ptr<platform::Callable>(std::make_shared<lua_test::Adder>()))));
  EXPECT_EQ(Run("return adder(2, 3)"), 5);
  EXPECT_EQ(Run("return Test.Tools.MakeAdder()(4, 5)"), 9);

  class Opaque : public platform::HostObject {
   public:
    std::string_view ClassName() const override { return "Test.Unregistered"; }
  };
  ASSERT_TRUE(state.SetGlobal("opaque", Value(std::make_shared<Opaque>())));
  EXPECT_EQ(Run("return opaque.anything"), Value());
  EXPECT_NE(Fail("opaque.anything = 1").find("'Test.Unregistered' has no member 'anything'"), std::string::npos);
  EXPECT_EQ(Run("return Test.Tools.TypeOf(opaque)"), "object");
}

TEST_F(LuaBindingTest, ANamespaceTakenByAnotherValueRefusesTheClass) {
  platform::ClassRegistry registry;
  registry.Register(platform::ClassBuilder<lua_test::Tools>("string.Tools").Build());
  LuaState other(registry);
  EXPECT_FALSE(other.BindClass("string.Tools.Deeper"));  // not registered
  EXPECT_TRUE(other.BindClass("string.Tools"));          // the string library is a table: fine
  ASSERT_TRUE(other.SetGlobal("taken", Value(1)));
  registry.Register(platform::ClassBuilder<lua_test::Tools>("taken.Tools").Build());
  EXPECT_FALSE(other.BindClass("taken.Tools"));
  EXPECT_EQ(other.GetGlobal("taken"), 1);
}

}  // namespace
