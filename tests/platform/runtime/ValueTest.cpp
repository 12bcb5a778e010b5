#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/Delegate.h"
#include "platform/runtime/Value.h"
#include "platform/runtime/ValueJson.h"

using platform::Value;
using platform::ValueDict;
using platform::ValueList;

namespace {

struct Thing : platform::HostObject {
  bool alive = true;
  bool IsAlive() const override { return alive; }
  std::string_view ClassName() const override { return "Tests.Thing"; }
};

TEST(ValueTest, IdentityFollowsReferenceKindsAndScalarsAreAlwaysFresh) {
  const Value text("abc");
  const Value copy = text;
  EXPECT_TRUE(text.SameObject(copy));
  EXPECT_FALSE(text.SameObject(Value("abc"))) << "an equal text built anew is another object";
  EXPECT_EQ(text, Value("abc"));

  EXPECT_FALSE(Value(5).SameObject(Value(5)));
  const Value five(5);
  EXPECT_FALSE(five.SameObject(five)) << "numbers are boxed afresh on every store";
  EXPECT_TRUE(Value().SameObject(Value(nullptr)));

  const Value list(ValueList{1, 2});
  Value alias = list;
  alias.AsList()->push_back(3);
  EXPECT_EQ(list.AsList()->size(), 3u) << "lists are shared, as references are";
}

TEST(ValueTest, NumbersCompareAcrossKindsAndConvert) {
  EXPECT_EQ(Value(std::int32_t{3}), Value(3.0));
  EXPECT_EQ(Value(std::uint64_t{std::numeric_limits<std::uint64_t>::max()}),
            Value(std::uint64_t{std::numeric_limits<std::uint64_t>::max()}));
  EXPECT_NE(Value(std::int64_t{-1}), Value(std::numeric_limits<std::uint64_t>::max()));
  EXPECT_EQ(Value(2.9).AsInt(), 2);
  EXPECT_EQ(Value("x").AsInt(7), 7);
  EXPECT_EQ(Value(std::numeric_limits<double>::infinity()).AsInt(-1), -1);
  EXPECT_TRUE(Value(std::int8_t{1}).IsInteger());
  EXPECT_FALSE(Value(1.5f).IsInteger());
}

TEST(ValueTest, TextForms) {
  EXPECT_EQ(Value().ToString(), "");
  EXPECT_EQ(Value(true).ToString(), "True");
  EXPECT_EQ(Value(0.1).ToString(), "0.1");
  EXPECT_EQ(Value(5.0).ToString(), "5");
  EXPECT_EQ(Value(-12).ToString(), "-12");
  EXPECT_EQ(Value("é").ToString(), "é");
}

TEST(ValueTest, DestroyedHostObjectReadsAsNull) {
  auto thing = std::make_shared<Thing>();
  const Value held(thing);
  EXPECT_FALSE(held.IsNull());
  EXPECT_EQ(held.AsObject<Thing>(), thing);
  thing->alive = false;
  EXPECT_TRUE(held.IsNull());
  EXPECT_EQ(held.AsObject<Thing>(), nullptr);
}

TEST(ValueTest, AWeakLinkReadsAsItsTargetUntilItIsGoneAndClosesCycles) {
  // A list that holds itself through a weak link: freed with its last holder.
  std::weak_ptr<ValueList> gone;
  {
    Value list(ValueList{Value(1)});
    list.AsList()->push_back(Value::WeakLink(list));
    const Value link = (*list.AsList())[1];
    EXPECT_TRUE(link.IsWeak());
    EXPECT_TRUE(link.IsList());
    EXPECT_TRUE(link.SameObject(list));
    EXPECT_FALSE(link.Strong().IsWeak());
    EXPECT_TRUE(link.Strong().SameObject(list));
    EXPECT_EQ(list.ToString(), "[1, [...]]") << "text stops where the cycle closes";
    list.AsList()->push_back(Value::WeakLink(list));
    EXPECT_EQ(platform::ToJson(list), "[1,null,null]") << "JSON cannot hold the cycle, nor copy it twice over";
    list.AsList()->pop_back();
    EXPECT_TRUE(list == list);
    EXPECT_FALSE(link == Value(ValueList{Value(1)})) << "a link equals only its own target";
    gone = list.AsList();
  }
  EXPECT_TRUE(gone.expired());

  Value link;
  {
    auto thing = std::make_shared<Thing>();
    link = Value::WeakLink(Value(thing));
    EXPECT_EQ(link.AsObject<Thing>(), thing);
    EXPECT_EQ(link.ToString(), "Tests.Thing");
  }
  EXPECT_TRUE(link.IsNull());
  EXPECT_EQ(link.type(), Value::Type::None);
  EXPECT_EQ(link.AsObject(), nullptr);
  EXPECT_EQ(link.ToString(), "");
  EXPECT_TRUE(link.Strong().IsNull());
  EXPECT_FALSE(Value::WeakLink(Value(3)).IsWeak()) << "a scalar is itself";
}

TEST(ValueDictTest, KeysKeepTheirKind) {
  using platform::DictKey;
  ValueDict dict;
  dict.Set("1", Value("text one"));
  dict.Set(DictKey::Integer(1), Value("integer one"));
  dict.Set(DictKey::Number(2.0), Value("whole float"));  // the integer key 2, as in the scripts
  dict.Set(DictKey::Number(0.5), Value("half"));
  dict.Set(DictKey::Flag(true), Value("yes"));
  dict.Set(DictKey::Flag(false), Value("no"));
  ASSERT_EQ(dict.Size(), 6u);
  EXPECT_EQ(dict.Get("1"), Value("text one"));
  EXPECT_EQ(dict.Get(DictKey::Integer(1)), Value("integer one"));
  EXPECT_EQ(dict.Get(DictKey::Integer(2)), Value("whole float"));
  EXPECT_EQ(dict.Entries()[2].first.kind(), DictKey::Kind::Integer);
  EXPECT_EQ(dict.Get(DictKey::Number(0.5)), Value("half"));
  EXPECT_EQ(dict.Get(DictKey::Flag(false)), Value("no"));
  EXPECT_FALSE(dict.Has("True")) << "a flag key is not its text";
  EXPECT_FALSE(dict.TextKeysOnly());
  // Text forms, for the callers that read keys as texts.
  const std::vector<std::string> texts = {"1", "1", "2", "0.5", "True", "False"};
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(dict.Entries()[i].first.text(), texts[i]);
  EXPECT_EQ(DictKey::Of(Value(std::uint8_t{7}))->kind(), DictKey::Kind::Integer);
  EXPECT_FALSE(DictKey::Of(Value(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_FALSE(DictKey::Of(Value(ValueList{})));
  EXPECT_THROW(DictKey::Number(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
  EXPECT_EQ(Value(dict).ToString(), "{1: text one, 1: integer one, 2: whole float, 0.5: half, True: yes, False: no}");
}

// Large enough that lookups go through the hash index; order must survive
// growth, replacement and removal.
TEST(ValueDictTest, IndexKeepsInsertionOrderThroughGrowthAndRemoval) {
  using platform::DictKey;
  ValueDict dict;
  constexpr int kCount = 1000;
  for (int i = 0; i < kCount; ++i) {
    if (i % 2 == 0) {
      dict.Set("k" + std::to_string(i), Value(i));
    } else {
      dict.Set(DictKey::Integer(i), Value(i));
    }
  }
  dict.Set("k0", Value(-1));  // replaced in place
  ASSERT_EQ(dict.Size(), static_cast<std::size_t>(kCount));
  EXPECT_EQ(dict.Entries()[0].second, Value(-1));
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(dict.Remove(i % 2 == 0 ? DictKey("k" + std::to_string(i)) : DictKey::Integer(i)));
  EXPECT_FALSE(dict.Remove("k0"));
  ASSERT_EQ(dict.Size(), static_cast<std::size_t>(kCount - 20));
  for (int i = 20; i < kCount; ++i) {
    const Value* found = i % 2 == 0 ? dict.Find("k" + std::to_string(i)) : dict.Find(DictKey::Integer(i));
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(*found, Value(i));
    EXPECT_EQ(dict.Entries()[static_cast<std::size_t>(i - 20)].second, Value(i)) << "order at " << i;
  }
  EXPECT_FALSE(dict.Has(DictKey::Integer(20))) << "the text k20 is not the integer 20";
  while (dict.Size() > 3) ASSERT_TRUE(dict.Remove(dict.Entries().back().first));
  EXPECT_EQ(dict.Get("k20"), Value(20)) << "back below the index threshold";
  EXPECT_EQ(dict.Get(DictKey::Integer(21)), Value(21));
}

TEST(ValueJsonTest, RoundTripKeepsOrderAndReadsNumbersAsDoubles) {
  const auto parsed = platform::FromJson(R"({"b":1,"a":[true,null,"x"],"c":{"d":2.5}})");
  ASSERT_TRUE(parsed);
  const auto dict = parsed->AsDict();
  ASSERT_TRUE(dict);
  EXPECT_EQ(dict->Entries()[0].first, "b");
  EXPECT_EQ(dict->Get("b").type(), Value::Type::Double);
  EXPECT_TRUE(dict->Get("a").AsList()->at(1).IsNull());
  EXPECT_EQ(platform::ToJson(*parsed), R"({"b":1.0,"a":[true,null,"x"],"c":{"d":2.5}})");
  EXPECT_EQ(platform::ToJson(Value(ValueDict{})), "{}");
}

TEST(ValueJsonTest, RepeatedNamesKeepTheirFirstPlaceAndKeysOfOtherKindsWriteAsText) {
  const auto parsed = platform::FromJson(R"({"a":1,"b":2,"a":3})");
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->AsDict()->Size(), 2u);
  EXPECT_EQ(parsed->AsDict()->Entries()[0].first, "a");
  EXPECT_EQ(parsed->AsDict()->Get("a"), Value(3));
  EXPECT_TRUE(parsed->AsDict()->TextKeysOnly());

  ValueDict dict;
  dict.Set(platform::DictKey::Integer(1), Value("x"));
  dict.Set(platform::DictKey::Number(2.5), Value(ValueList{Value(true), Value()}));
  dict.Set("t\"q", Value("caf\xC3\xA9 \xFF"));  // invalid UTF-8 is replaced, not dropped
  EXPECT_EQ(platform::ToJson(Value(dict)), "{\"1\":\"x\",\"2.5\":[true,null],\"t\\\"q\":\"caf\xC3\xA9 \xEF\xBF\xBD\"}");
}

TEST(ValueJsonTest, RejectsMalformedAndTooDeepText) {
  EXPECT_FALSE(platform::FromJson("{\"a\":"));
  EXPECT_FALSE(platform::FromJson(std::string(200, '[') + std::string(200, ']')));
  EXPECT_TRUE(platform::FromJson(std::string(20, '[') + std::string(20, ']')));
}

struct Receiver {
  int hits = 0;
  void Hit() { ++hits; }
  void Other() {}
};

TEST(DelegateTest, EqualityByReceiverAndFunctionIdentityByCopy) {
  using D = platform::Delegate<void()>;
  auto r1 = std::make_shared<Receiver>();
  auto r2 = std::make_shared<Receiver>();
  const D a = D::Bind(r1, &Receiver::Hit);
  const D b = D::Bind(r1, &Receiver::Hit);
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a.SameObject(b));
  EXPECT_TRUE(a.SameObject(D(a)));
  EXPECT_NE(a, D::Bind(r2, &Receiver::Hit));
  EXPECT_NE(a, D::Bind(r1, &Receiver::Other));

  const D lambda([] {});
  EXPECT_EQ(lambda, D(lambda));
  EXPECT_NE(lambda, D([] {}));
  EXPECT_FALSE(D(nullptr));
}

TEST(DelegateTest, BoundReceiverOutlivesItsOwner) {
  using D = platform::Delegate<void()>;
  auto receiver = std::make_shared<Receiver>();
  const std::weak_ptr<Receiver> watch = receiver;
  const D call = D::Bind(receiver, &Receiver::Hit);
  receiver.reset();
  call();  // the delegate keeps the receiver's memory: no use after free
  EXPECT_FALSE(watch.expired());
}

TEST(DelegateTest, MulticastRemovesLastEqualAndCallsASnapshot) {
  using D = platform::Delegate<void()>;
  platform::MulticastDelegate<void()> list;
  auto r = std::make_shared<Receiver>();
  const D hit = D::Bind(r, &Receiver::Hit);
  list.Add(hit);
  list.Add(D::Bind(r, &Receiver::Hit));
  list.Add(nullptr);
  EXPECT_EQ(list.Size(), 2u);
  list();
  EXPECT_EQ(r->hits, 2);
  EXPECT_TRUE(list.Remove(D::Bind(r, &Receiver::Hit)));
  EXPECT_EQ(list.Size(), 1u);
  EXPECT_TRUE(list.Targets()[0].SameObject(hit)) << "the last equal one goes";
  EXPECT_FALSE(list.Remove(D::Bind(r, &Receiver::Other)));
}

}  // namespace
