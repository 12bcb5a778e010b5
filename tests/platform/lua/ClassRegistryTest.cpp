#include <gtest/gtest.h>

#include <string>

#include "TestClasses.h"
#include "platform/runtime/ClassBuilder.h"

using platform::ClassBuilder;
using platform::ClassRegistry;
using platform::ScriptError;
using platform::Value;

namespace {

std::string Pick(int) { return "int"; }
std::string Pick(std::string_view) { return "text"; }

TEST(ClassRegistryTest, KeepsClassesInOrderAndTheFirstOfAName) {
  const ClassRegistry& registry = lua_test::Registry();
  ASSERT_GE(registry.Classes().size(), 3u);
  EXPECT_EQ(registry.Classes()[0]->fullName, "Test.Shape");
  EXPECT_EQ(registry.Classes()[1]->fullName, "Test.Geo.Circle");

  ClassRegistry own;
  EXPECT_TRUE(own.Register(ClassBuilder<lua_test::Tools>("A").Static("F", [] { return 1; }).Build()));
  EXPECT_FALSE(own.Register(ClassBuilder<lua_test::Tools>("A").Static("F", [] { return 2; }).Build()));
  EXPECT_EQ(platform::InvokeMethod(*own.Find("A")->FindMethod("F", true), {}), 1);
  EXPECT_EQ(own.Find("A")->methods.front().qualifiedName, "A.F");
  EXPECT_EQ(own.Find("B"), nullptr);

  // A base chain that loops back is cut, not followed for ever.
  own.Register(ClassBuilder<lua_test::Tools>("Loop.X").Base("Loop.Y").Build());
  own.Register(ClassBuilder<lua_test::Tools>("Loop.Y").Base("Loop.X").Build());
  EXPECT_EQ(own.Chain(*own.Find("Loop.X")).size(), 2u);
}

TEST(ClassRegistryTest, AClassDeclaresItselfInTheGlobalRegistry) {
  EXPECT_TRUE(ClassBuilder<lua_test::Shape>("Test.Global.Declared")
                  .Base("Test.Shape")
                  .Property("id", &lua_test::Shape::id)
                  .Static("Kind", [] { return std::string("declared"); })
                  .Static<std::string(int)>("Pick", &Pick)  // members of a C++ overload set
                  .Static<std::string(std::string_view)>("Pick", &Pick)
                  .Register(ClassRegistry::Global()));
  const platform::ClassInfo* declared = ClassRegistry::Global().Find("Test.Global.Declared");
  ASSERT_TRUE(declared);
  EXPECT_EQ(declared->baseName, "Test.Shape");
  EXPECT_EQ(platform::InvokeMethod(*declared->FindMethod("Kind", true), {}), "declared");
  EXPECT_EQ(ClassRegistry::Global().Classes().back(), declared);
  const platform::MethodInfo& pick = *declared->FindMethod("Pick", true);
  EXPECT_EQ(platform::InvokeMethod(pick, std::vector<Value>{Value(1)}), "int");
  EXPECT_EQ(platform::InvokeMethod(pick, std::vector<Value>{Value("a")}), "text");
}

TEST(ClassRegistryTest, MembersAreFoundDerivedFirst) {
  const ClassRegistry& registry = lua_test::Registry();
  const platform::ClassInfo& circle = *registry.Find("Test.Geo.Circle");
  EXPECT_EQ(circle.ShortName(), "Circle");
  EXPECT_EQ(circle.Namespace(), "Test.Geo");
  EXPECT_EQ(registry.FindMethod(circle, "Describe", false)->qualifiedName, "Test.Geo.Circle.Describe");
  EXPECT_EQ(registry.FindMethod(circle, "Scale", false)->qualifiedName, "Test.Shape.Scale");
  EXPECT_EQ(registry.FindProperty(circle, "name", false)->qualifiedName, "Test.Shape.name");
  EXPECT_TRUE(registry.FindProperty(circle, "id", false)->readOnly());
  EXPECT_EQ(registry.FindMethod(circle, "Describe", true), nullptr);

  // Message handlers by method name, along the base chain.
  const platform::MethodInfo* onHit = registry.FindMessageHandler("Test.Geo.Circle", "OnHit");
  ASSERT_TRUE(onHit);
  auto target = std::make_shared<lua_test::Circle>("c");
  const Value args[] = {Value(target), Value(3.0)};  // a whole float fits the integer parameter
  platform::InvokeMethod(*onHit, args);
  EXPECT_EQ(target->hits, 3);
  EXPECT_EQ(registry.FindMessageHandler("Test.Geo.Circle", "OnMiss"), nullptr);
}

TEST(ClassRegistryTest, TheValueFrontEndChoosesOverloadsLikeTheScripts) {
  const ClassRegistry& registry = lua_test::Registry();
  const platform::ClassInfo& shape = *registry.Find("Test.Shape");
  const platform::MethodInfo& scale = *shape.FindMethod("Scale", false);
  auto self = std::make_shared<lua_test::Shape>();
  struct Case {
    std::vector<Value> args;
    const char* expected;
  };
  const Case cases[] = {
      {{Value(self), Value(2)}, "int 2"},
      {{Value(self), Value(2.5)}, "double"},
      {{Value(self), Value(std::uint8_t{4})}, "int 4"},
      {{Value(self), Value(1), Value(2)}, "two"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::InvokeMethod(scale, c.args), Value(c.expected));
  EXPECT_THROW(platform::InvokeMethod(scale, std::vector<Value>{Value(self), Value("x")}), ScriptError);

  auto made = platform::Construct(shape, std::vector<Value>{Value("built")}).AsObject<lua_test::Shape>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->name(), "built");

  // Properties read and write through Values; a dead receiver is an error.
  const platform::PropertyInfo& name = *shape.FindProperty("name", false);
  name.set(Value(made), Value("renamed"));
  EXPECT_EQ(name.get(Value(made)), "renamed");
  EXPECT_THROW(name.get(Value()), ScriptError);
}

}  // namespace
