/*
 * Checks the observable record DependencyObject. SET stores a value in prop, decides whether that
 * counts as a change and, if so, hands one shared event to the registered listeners before it
 * returns; GET reads the value or a default. The name given when registering does not filter
 * anything: a listener hears changes of every property. The fixture's Listen collects events in a
 * vector, so tests can count them and look at their old and new values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/DependencyObject.h"
#include "core/DependencyPropertyChangeEvent.h"
#include "platform/runtime/Value.h"

using platform::Value;
using zu::framework::data::DependencyObject;
using zu::framework::data::DependencyPropertyChangeEvent;
using zu::framework::data::EventCallback;
using EventPtr = std::shared_ptr<DependencyPropertyChangeEvent>;

namespace {

// A record of the hall, as record classes declare themselves.
class SmileObj : public DependencyObject {
 public:
  std::string_view ClassName() const override { return "Vorno.Game.SmileObj"; }
};

class DependencyObjectTest : public ::testing::Test {
 protected:
  // Registers a listener that keeps every event it hears.
  EventCallback Listen(std::string_view name = "a") {
    EventCallback callback([this](const EventPtr& event) { events.push_back(event); });
    record->addEventListener(name, callback);
    return callback;
  }

  std::shared_ptr<DependencyObject> record = std::make_shared<DependencyObject>();
  std::vector<EventPtr> events;
};

TEST_F(DependencyObjectTest, GetReturnsTheDefaultWithoutStoringIt) {
  EXPECT_EQ(record->GET("k", 1).AsInt(), 1);
  EXPECT_EQ(record->GET("k", "other").AsText(), "other");
  EXPECT_FALSE(record->prop.Has("k"));
}

TEST_F(DependencyObjectTest, SettingNullOnANewKeyStoresNullSilently) {
  Listen();
  // A missing key counts as null, so this is no change and raises no event, yet the key is now
  // present. That is why GET below returns the stored null instead of its default 5.
  EXPECT_FALSE(record->SET("k", Value()));
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(record->prop.Has("k"));
  EXPECT_EQ(record->GET("k", 5).type(), Value::Type::None);
}

TEST_F(DependencyObjectTest, IdentityDecidesWhatCountsAsAChange) {
  Listen();
  // Numbers and flags are fresh values: every set is a change.
  EXPECT_TRUE(record->SET("n", 5));
  EXPECT_TRUE(record->SET("n", 5));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1]->propertyOldValue().AsInt(), 5);
  EXPECT_EQ(events[1]->propertyNewValue().AsInt(), 5);
  EXPECT_TRUE(record->SET("flag", true));
  EXPECT_TRUE(record->SET("flag", true));
  EXPECT_EQ(events.size(), 4u);

  // A text is a change unless it is the very text object already stored.
  events.clear();
  // Copies of one Value share the same text object, so setting it twice is one change. A new Value
  // with equal letters is another object and counts as a change, which makes two events in all.
  const Value text("hello");
  EXPECT_TRUE(record->SET("t", text));
  EXPECT_FALSE(record->SET("t", text));
  EXPECT_TRUE(record->SET("t", Value("hello")));
  EXPECT_EQ(events.size(), 2u);

  // Null to null is no change; a value to null is.
  EXPECT_TRUE(record->SET("t", Value()));
  EXPECT_FALSE(record->SET("t", Value()));
  EXPECT_EQ(events.size(), 3u);
  EXPECT_EQ(events.back()->propertyOldValue().AsText(), "hello");
}

TEST_F(DependencyObjectTest, EveryListenerHearsEveryPropertyThroughOneEvent) {
  Listen("a");
  Listen(DependencyPropertyChangeEvent::CHANGE);
  record->SET("x", 1);
  record->SET("y", "why");
  // Two listeners times two changes: entries 0 and 1 belong to x, entries 2 and 3 to y.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0], events[1]);  // one event object per change, shared by all listeners
  EXPECT_EQ(events[0]->propertyName(), "x");
  EXPECT_EQ(events[2]->propertyName(), "y");
  EXPECT_EQ(events[2]->propertyOldValue().type(), Value::Type::None);
  EXPECT_EQ(events[2]->currentTarget, record);
}

TEST_F(DependencyObjectTest, ListenersSeeTheNewValueAndMayNestChanges) {
  std::vector<std::string> seen;
  record->addEventListener("a", EventCallback([&](const EventPtr& event) {
    seen.push_back(event->propertyName() + "=" + event->currentTarget->GET(event->propertyName(), "?").ToString());
    // The nested SET runs the listeners again before the outer one returns. The test on the name
    // ends the recursion, since the inner change is for y.
    if (event->propertyName() == "x") event->currentTarget->SET("y", 2);
  }));
  record->SET("x", 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"x=1", "y=2"}));
}

TEST_F(DependencyObjectTest, AThrowingListenerLeavesTheValueStoredAndStopsTheRest) {
  record->addEventListener("a", EventCallback([](const EventPtr&) { throw std::runtime_error("listener failed"); }));
  Listen("b");
  // The value is stored before the listeners run, so the exception leaves SET without undoing it,
  // and listener "b", registered later, is not reached.
  EXPECT_THROW(record->SET("k", "v"), std::runtime_error);
  EXPECT_EQ(record->GET("k", Value()).AsText(), "v");
  EXPECT_TRUE(events.empty());
}

TEST_F(DependencyObjectTest, ListenersChangedDuringAChangeApplyFromTheNextOne) {
  EventCallback late([&](const EventPtr& event) { events.push_back(event); });
  // Adding a listener while a change is being announced doesn't affect that round. The second SET
  // reaches it once: this callback adds it again, but an equal listener is not registered twice.
  record->addEventListener("a", EventCallback([&](const EventPtr&) { record->addEventListener("late", late); }));
  record->SET("k", 1);
  EXPECT_TRUE(events.empty());
  record->SET("k", 2);
  EXPECT_EQ(events.size(), 1u);
}

struct Owner {
  void OnChange(const EventPtr&) { ++changes; }
  int changes = 0;
};

TEST_F(DependencyObjectTest, AddIsByEqualityRemoveIsByIdentity) {
  auto owner = std::make_shared<Owner>();
  const auto callback = EventCallback::Bind(owner, &Owner::OnChange);
  record->addEventListener("a", callback);
  record->addEventListener("b", callback);
  record->addEventListener("c", EventCallback::Bind(owner, &Owner::OnChange));  // equal: same receiver, function
  EXPECT_EQ(record->listeners.size(), 1u);
  // Three calls made one registration, and step counts registrations. Its value before the
  // increase is appended to the name, which gives the keys "a0" and "d1" below.
  EXPECT_EQ(record->step, 1);

  const auto other = Listen("d");
  ASSERT_EQ(record->listeners.size(), 2u);
  EXPECT_EQ(record->listeners[0].first, "a0");
  EXPECT_EQ(record->listeners[1].first, "d1");
  EXPECT_EQ(record->step, 2);

  // Removal wants the registered callback itself or a copy of it. A second Bind with the same
  // receiver and function is equal but separate, so nothing is removed.
  record->removeEventListener("a", EventCallback::Bind(owner, &Owner::OnChange));  // equal, not the same object
  EXPECT_EQ(record->listeners.size(), 2u);
  // The name plays no part in removal; the callback alone decides.
  record->removeEventListener("ignored", callback);
  ASSERT_EQ(record->listeners.size(), 1u);
  EXPECT_EQ(record->listeners[0].first, "d1");

  record->SET("k", 1);
  EXPECT_EQ(owner->changes, 0);
  EXPECT_EQ(events.size(), 1u);
  record->removeEventListener("d", other);
  EXPECT_TRUE(record->listeners.empty());
  EXPECT_EQ(record->step, 2);  // only registrations count
}

TEST_F(DependencyObjectTest, TextForms) {
  auto smile = std::make_shared<SmileObj>();
  EXPECT_EQ(smile->ToString(), "Vorno.Game.SmileObj:{}");
  smile->SET("name", "grin");
  smile->SET("id", 7);
  smile->SET("name", "wink");  // keeps its first place
  smile->SET("none", Value());
  EXPECT_EQ(smile->ToString(), R"(Vorno.Game.SmileObj:{"name":"wink","id":7,"none":null})");
  EXPECT_EQ(record->ToString(), "zu.framework.data.DependencyObject:{}");

  std::vector<std::string> texts;
  smile->addEventListener("a", EventCallback([&](const EventPtr& event) { texts.push_back(event->ToString()); }));
  // The event's text includes the whole record, which already holds the new mood. A null prints as
  // null inside the record but as nothing in the event's old and new value.
  smile->SET("mood", "happy");
  smile->SET("mood", Value());
  EXPECT_EQ(texts, (std::vector<std::string>{
                       R"([DependencyPropertyChangeEvent:currentTarget=Vorno.Game.SmileObj:{"name":"wink","id":7,"none":null,"mood":"happy"}, propertyName=mood, propertyOldValue=, propertyNewValue=happy])",
                       R"([DependencyPropertyChangeEvent:currentTarget=Vorno.Game.SmileObj:{"name":"wink","id":7,"none":null,"mood":null}, propertyName=mood, propertyOldValue=happy, propertyNewValue=])"}));

  const DependencyPropertyChangeEvent unbound("k", 1, 2);
  EXPECT_EQ(unbound.ToString(),
            "[DependencyPropertyChangeEvent:currentTarget=, propertyName=k, propertyOldValue=1, propertyNewValue=2]");
}

TEST_F(DependencyObjectTest, FromObjectCopiesOnlyTheRecordsOwnMembers) {
  record->SET("a", 1);
  record->SET("b", 2);
  Listen();
  platform::ValueDict source;
  source.Set("b", "copied");
  source.Set("c", "not a member");
  // The record's own keys are walked, not the source's: b is overwritten, c is ignored, and a,
  // which the source lacks, keeps its value without an event. Hence the single event.
  record->fromObject(Value(source));
  EXPECT_EQ(record->GET("a", Value()).AsInt(), 1);
  EXPECT_EQ(record->GET("b", Value()).AsText(), "copied");
  EXPECT_FALSE(record->prop.Has("c"));
  EXPECT_EQ(events.size(), 1u);

  // The source may also be another record, not just a dictionary.
  auto other = std::make_shared<DependencyObject>();
  other->SET("a", 10);
  record->fromObject(Value(other));
  EXPECT_EQ(record->GET("a", Value()).AsInt(), 10);
}

}  // namespace
