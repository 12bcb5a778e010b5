#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "net/ASObject.h"
#include "platform/engine/Log.h"
#include "support/LogCapture.h"

namespace {

using platform::Value;

TEST(ASObjectTest, KeepsInsertionOrderAndPrintsKeysOnly) {
  ASObject object("Foo");
  object.Set("a", Value(1));
  object.Set("b", Value(2));
  object.Set("a", Value(3));
  EXPECT_EQ(object.ToString(), "Foo{a, b}");
  EXPECT_EQ(object.Get("a").AsInt(), 3);
  EXPECT_EQ(object.KeyAt(0), "a") << "replacing keeps the place";
  EXPECT_EQ(ASObject().ToString(), "{}");
  EXPECT_THROW(object.Add("b", Value(4)), std::invalid_argument);
  EXPECT_TRUE(object.Get("missing").IsNull());

  EXPECT_TRUE(object.IsTypedObject());
  object.SetTypeName(std::string());
  EXPECT_FALSE(object.IsTypedObject());
  object.SetTypeName(std::nullopt);
  EXPECT_FALSE(object.IsTypedObject());
}

TEST(ASObjectTest, ManyKeysStayInOrderThroughRemovals) {
  ASObject object;
  for (int i = 0; i < 40; ++i) object.Set("k" + std::to_string(i), Value(i));
  EXPECT_TRUE(object.Remove("k3"));
  EXPECT_FALSE(object.Remove("k3"));
  object.Set("k0", Value(100));
  EXPECT_EQ(object.Count(), 39u);
  EXPECT_EQ(object.KeyAt(3), "k4");
  EXPECT_EQ(object.Get("k39").AsInt(), 39);
  EXPECT_EQ(object.Get("k0").AsInt(), 100);
  EXPECT_FALSE(object.ContainsKey("k3"));
}

TEST(ASObjectTest, GetValueLogsEveryEntryThenAnswers) {
  support::LogCapture log;
  ASObject object;
  object.Set("uid", Value(7));
  object.Set("name", Value("ab"));
  EXPECT_EQ(object.getValue("name").AsText(), "ab");
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "uid");
  EXPECT_EQ(lines[1].text, "7");
  EXPECT_EQ(lines[3].text, "ab");
  EXPECT_EQ(lines[0].level, platform::LogLevel::Error);
  EXPECT_THROW(object.getValue("none"), std::out_of_range);
}

TEST(ASObjectTest, ABackReferenceIsWeak) {
  auto parent = std::make_shared<ASObject>();
  auto child = std::make_shared<ASObject>();
  parent->Set("child", Value(child));
  child->SetBackReference("parent", Value(parent));
  EXPECT_TRUE(child->Get("parent").SameObject(Value(parent)));
  std::weak_ptr<ASObject> watch = parent;
  parent.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(child->Get("parent").IsNull()) << "the holder is gone";
  child->Set("parent", Value(5));
  EXPECT_EQ(child->Get("parent").AsInt(), 5) << "setting replaces the link";
}

}  // namespace
