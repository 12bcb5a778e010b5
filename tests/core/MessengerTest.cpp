#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Callback.h"
#include "core/ComEvent.h"
#include "core/Messenger.h"
#include "core/MessengerHelper.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/runtime/Value.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

using platform::GameObject;
using platform::Value;

namespace {

using Calls = std::vector<std::string>;

// The message of the E thrown by `action`, or a marker when nothing is thrown.
template <class E, class F>
std::string ErrorOf(F&& action) {
  try {
    action();
  } catch (const E& error) {
    return error.what();
  }
  return "<nothing thrown>";
}

// Each test runs in its own engine; dropping it drops the bus's helper, which
// empties the table for the next test.
class MessengerTest : public ::testing::Test {
 protected:
  void SetUp() override { Messenger::Cleanup(); }

  // A no-argument listener that notes `label` when called.
  Callback<> Note(std::string label) {
    return Callback<>([this, label] { calls.push_back(label); });
  }
  Callback<Value> NoteArg(std::string label) {
    return Callback<Value>([this, label](Value v) { calls.push_back(label + "=" + v.ToString()); });
  }

  support::FrameDriver driver;
  Calls calls;
};

TEST_F(MessengerTest, BroadcastOfAnUnknownNameDoesNothing) {
  EXPECT_NO_THROW(Messenger::Broadcast("nobody"));
  EXPECT_NO_THROW(Messenger::Broadcast("nobody", Value(1), Value("x")));
}

TEST_F(MessengerTest, NamesAreOrdinalTextsAndTheEmptyTextIsOne) {
  Messenger::AddListener("a", Note("a"));
  Messenger::AddListener("A", Note("A"));
  Messenger::AddListener("", Note("empty"));
  Messenger::Broadcast("A");
  Messenger::Broadcast("");
  Messenger::Broadcast("a ");
  EXPECT_EQ(calls, (Calls{"A", "empty"}));
}

TEST_F(MessengerTest, EachArityDeliversItsArgumentsInRegistrationOrder) {
  Messenger::AddListener("ev1", NoteArg("first"));
  Messenger::AddListener("ev1", NoteArg("second"));
  Messenger::AddListener("ev2", Callback<Value, Value>([&](Value a, Value b) { calls.push_back(a.ToString() + b.ToString()); }));
  Messenger::AddListener("ev3", Callback<Value, Value, Value>([&](Value a, Value b, Value c) {
                           calls.push_back(a.ToString() + b.ToString() + c.ToString());
                         }));
  Messenger::AddListener("ev4", Callback<Value, Value, Value, Value>([&](Value a, Value b, Value c, Value d) {
                           calls.push_back(a.ToString() + b.ToString() + c.ToString() + d.ToString());
                         }));
  Messenger::Broadcast("ev1", Value("x"));
  Messenger::Broadcast("ev2", Value("a"), Value(1));
  Messenger::Broadcast("ev3", Value("a"), Value("b"), Value(true));
  Messenger::Broadcast("ev4", Value("a"), Value("b"), Value("c"), Value(4));
  EXPECT_EQ(calls, (Calls{"first=x", "second=x", "a1", "abTrue", "abc4"}));
}

TEST_F(MessengerTest, MismatchedAddNamesBothTypesAndLeavesTheListenersInPlace) {
  struct Case {
    std::function<void()> registerFirst;
    std::function<void()> addSecond;
    std::string current, added;
  };
  const Callback<> none([] {});
  const Callback<Value> one([](Value) {});
  const Callback<Value, Value> two([](Value, Value) {});
  const Callback<Value, Value, Value> three([](Value, Value, Value) {});
  const Callback<Value, Value, Value, Value> four([](Value, Value, Value, Value) {});
  const Callback<int> typedOne([](int) {});
  const std::vector<Case> cases{
      {[&] { Messenger::AddListener("ev", one); }, [&] { Messenger::AddListener("ev", two); }, "Callback`1", "Callback`2"},
      {[&] { Messenger::AddListener("ev", none); }, [&] { Messenger::AddListener("ev", four); }, "Callback", "Callback`4"},
      {[&] { Messenger::AddListener("ev", three); }, [&] { Messenger::AddListener("ev", none); }, "Callback`3", "Callback"},
      // Same arity, other argument type: still a different signature.
      {[&] { Messenger::AddListener("ev", typedOne); }, [&] { Messenger::AddListener("ev", one); }, "Callback`1", "Callback`1"},
  };
  for (const Case& c : cases) {
    Messenger::Cleanup();
    c.registerFirst();
    EXPECT_EQ(ErrorOf<Messenger::ListenerException>(c.addSecond),
              "Attempting to add listener with inconsistent signature for event type ev. Current listeners have type " +
                  c.current + " and listener being added has type " + c.added);
  }

  Messenger::Cleanup();
  Messenger::AddListener("ev", NoteArg("one"));
  EXPECT_THROW(Messenger::AddListener("ev", two), Messenger::ListenerException);
  Messenger::Broadcast("ev", Value(7));
  EXPECT_EQ(calls, (Calls{"one=7"}));
}

TEST_F(MessengerTest, MismatchedBroadcastThrowsAndCallsNobody) {
  Messenger::AddListener("ev", NoteArg("one"));
  const std::string expected = "Broadcasting message \"ev\" but listeners have a different signature than the broadcaster.";
  EXPECT_EQ(ErrorOf<Messenger::BroadcastException>([] { Messenger::Broadcast("ev", Value(1), Value(2)); }), expected);
  EXPECT_EQ(ErrorOf<Messenger::BroadcastException>([] { Messenger::Broadcast("ev"); }), expected);
  // The signature is the argument types as written, not just their number.
  EXPECT_EQ(ErrorOf<Messenger::BroadcastException>([] { Messenger::Broadcast("ev", 1); }), expected);
  EXPECT_TRUE(calls.empty());

  Messenger::Broadcast<Value>("ev", "converted");
  EXPECT_EQ(calls, (Calls{"one=converted"}));
}

TEST_F(MessengerTest, RemoveErrorsKeepTheTable) {
  EXPECT_EQ(ErrorOf<Messenger::ListenerException>([&] { Messenger::RemoveListener("ev", Note("x")); }),
            "Attempting to remove listener for type \"ev\" but Messenger doesn't know about this event type.");

  Messenger::AddListener("ev", NoteArg("one"));
  EXPECT_EQ(ErrorOf<Messenger::ListenerException>([] { Messenger::RemoveListener("ev", Callback<>([] {})); }),
            "Attempting to remove listener with inconsistent signature for event type ev. Current listeners have type "
            "Callback`1 and listener being removed has type Callback");
  Messenger::Broadcast("ev", Value(1));
  EXPECT_EQ(calls, (Calls{"one=1"}));

  // An entry can exist with no listeners when the adding step runs on its own;
  // removing from it and broadcasting to it are both errors.
  Messenger::OnListenerAdding("bare", Callback<>());
  EXPECT_EQ(ErrorOf<Messenger::ListenerException>([&] { Messenger::RemoveListener("bare", Note("x")); }),
            "Attempting to remove listener with for event type \"bare\" but current listener is null.");
  EXPECT_THROW(Messenger::Broadcast("bare"), Messenger::BroadcastException);
}

TEST_F(MessengerTest, RemovingTheOnlyListenerRemovesTheName) {
  const auto listener = Note("x");
  Messenger::AddListener("ev", listener);
  Messenger::RemoveListener("ev", listener);
  EXPECT_THROW(Messenger::RemoveListener("ev", listener), Messenger::ListenerException);
  // Gone, not merely empty: another signature may now take the name.
  EXPECT_NO_THROW(Messenger::Broadcast("ev", Value(1)));
  Messenger::AddListener("ev", NoteArg("one"));
  Messenger::Broadcast("ev", Value(1));
  EXPECT_EQ(calls, (Calls{"one=1"}));
}

TEST_F(MessengerTest, RemoveTakesTheLastEqualRegistrationAndIgnoresStrangers) {
  const auto a = Note("a");
  Messenger::AddListener("ev", a);
  Messenger::AddListener("ev", Note("b"));
  Messenger::AddListener("ev", a);
  Messenger::Broadcast("ev");
  EXPECT_EQ(calls, (Calls{"a", "b", "a"}));

  calls.clear();
  EXPECT_NO_THROW(Messenger::RemoveListener("ev", Note("stranger")));
  Messenger::RemoveListener("ev", a);
  Messenger::Broadcast("ev");
  EXPECT_EQ(calls, (Calls{"a", "b"}));
}

struct Receiver {
  std::vector<int> seen;
  void Take(Value v) { seen.push_back(static_cast<int>(v.AsInt())); }
};
int freeCalls = 0;
void FreeListener(Value) { ++freeCalls; }

TEST_F(MessengerTest, ListenersMadeSeparatelyFromOneReceiverAndFunctionAreEqual) {
  auto receiver = std::make_shared<Receiver>();
  Messenger::AddListener("ev", Callback<Value>::Bind(receiver, &Receiver::Take));
  Messenger::AddListener("ev", Callback<Value>(&FreeListener));
  Messenger::RemoveListener("ev", Callback<Value>::Bind(receiver, &Receiver::Take));
  freeCalls = 0;
  Messenger::Broadcast("ev", Value(3));
  EXPECT_TRUE(receiver->seen.empty());
  EXPECT_EQ(freeCalls, 1);
  Messenger::RemoveListener("ev", Callback<Value>(&FreeListener));
  EXPECT_THROW(Messenger::RemoveListener("ev", Callback<Value>(&FreeListener)), Messenger::ListenerException);
}

TEST_F(MessengerTest, NullListeners) {
  // Adding null changes nothing, not even for a name of another signature.
  Messenger::AddListener("ev", Callback<>());
  EXPECT_THROW(Messenger::RemoveListener("ev", Note("x")), Messenger::ListenerException);  // no entry was made
  Messenger::AddListener("ev", NoteArg("one"));
  EXPECT_NO_THROW(Messenger::AddListener("ev", Callback<>()));

  // Removing null is checked like any removal, then does nothing.
  EXPECT_THROW(Messenger::RemoveListener("unknown", Callback<Value>()), Messenger::ListenerException);
  EXPECT_THROW(Messenger::RemoveListener("ev", Callback<>()), Messenger::ListenerException);
  Messenger::RemoveListener("ev", Callback<Value>());
  Messenger::Broadcast("ev", Value(1));
  EXPECT_EQ(calls, (Calls{"one=1"}));
}

TEST_F(MessengerTest, CleanupKeepsPermanentNamesWithTheirListeners) {
  const auto keep = Note("keep");
  Messenger::MarkAsPermanent("Permanent");
  Messenger::AddListener("Permanent", keep);
  Messenger::AddListener("permanent", Note("other case"));
  Messenger::AddListener("B", NoteArg("b"));
  Messenger::Cleanup();
  Messenger::Broadcast("Permanent");
  Messenger::Broadcast("permanent");
  Messenger::Broadcast("B");  // gone, so no signature to mismatch
  EXPECT_EQ(calls, (Calls{"keep"}));
  Messenger::RemoveListener("Permanent", keep);  // a permanent name lives as long as the process
}

TEST_F(MessengerTest, AThrowingListenerEndsTheBroadcast) {
  Messenger::AddListener("ev", Note("first"));
  Messenger::AddListener("ev", Callback<>([] { throw std::runtime_error("second failed"); }));
  Messenger::AddListener("ev", Note("third"));
  EXPECT_EQ(ErrorOf<std::runtime_error>([] { Messenger::Broadcast("ev"); }), "second failed");
  EXPECT_EQ(calls, (Calls{"first"}));
}

TEST_F(MessengerTest, ABroadcastCallsTheListWithWhichItStarted) {
  const auto late = Note("late");
  const auto third = Note("third");
  Callback<> first;
  first = Callback<>([&] {
    calls.push_back("first");
    Messenger::RemoveListener("ev", first);
    Messenger::RemoveListener("ev", third);
    Messenger::AddListener("ev", late);
  });
  Messenger::AddListener("ev", first);
  Messenger::AddListener("ev", Callback<>([&] {
                           calls.push_back("second");
                           Messenger::Cleanup();
                         }));
  Messenger::AddListener("ev", third);
  Messenger::Broadcast("ev");
  EXPECT_EQ(calls, (Calls{"first", "second", "third"}));

  calls.clear();
  Messenger::AddListener("ev", late);
  Messenger::Broadcast("ev");
  EXPECT_EQ(calls, (Calls{"late"}));
}

TEST_F(MessengerTest, ABroadcastInsideABroadcastCallsTheListAsItIsThen) {
  const auto late = Note("late");
  int depth = 0;
  Messenger::AddListener("ev", Callback<>([&] {
                           calls.push_back("first@" + std::to_string(depth));
                           if (depth > 0) return;
                           Messenger::AddListener("ev", late);
                           ++depth;
                           Messenger::Broadcast("ev");
                           --depth;
                         }));
  Messenger::AddListener("ev", Callback<>([&] { calls.push_back("second@" + std::to_string(depth)); }));
  Messenger::Broadcast("ev");
  // The inner broadcast sees the listener added just before it; the outer one
  // goes on with the list it started with.
  EXPECT_EQ(calls, (Calls{"first@0", "first@1", "second@1", "late", "second@0"}));
}

TEST_F(MessengerTest, AListenerThatRemovesItselfRunsOnce) {
  Callback<Value> once;
  once = Callback<Value>([&](Value v) {
    calls.push_back("once=" + v.ToString());
    Messenger::RemoveListener("ev", once);
  });
  Messenger::AddListener("ev", once);
  Messenger::AddListener("ev", NoteArg("stays"));
  Messenger::Broadcast("ev", Value(1));
  Messenger::Broadcast("ev", Value(2));
  EXPECT_EQ(calls, (Calls{"once=1", "stays=1", "stays=2"}));
}

TEST_F(MessengerTest, AThrowInANestedBroadcastLeavesTheBusWhole) {
  Messenger::AddListener("inner", Callback<>([] { throw std::runtime_error("inner failed"); }));
  Messenger::AddListener("outer", Callback<>([&] {
                           Messenger::AddListener("outer", Note("added"));
                           Messenger::Broadcast("inner");
                         }));
  EXPECT_EQ(ErrorOf<std::runtime_error>([] { Messenger::Broadcast("outer"); }), "inner failed");
  Messenger::RemoveListener("inner", Callback<>([] {}));  // a stranger: nothing happens
  calls.clear();
  EXPECT_THROW(Messenger::Broadcast("outer"), std::runtime_error);
  EXPECT_EQ(calls, (Calls{}));  // "added" comes after the throwing one
}

// Adds and removes over a few identities, with duplicates, checking every
// broadcast against a plain list that removes the last equal entry: long
// lists find what they remove through an index and squeeze out their holes.
TEST_F(MessengerTest, LongListsKeepOrderAndRemoveTheLastEqualListener) {
  std::vector<Callback<>> identities;
  for (int i = 0; i < 24; ++i) identities.push_back(Note(std::to_string(i)));
  std::vector<int> model;
  std::uint32_t seed = 7;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int step = 0; step < 3000; ++step) {
    const int id = static_cast<int>((next() >> 8) % identities.size());
    const bool add = model.size() < 8 || (next() >> 8) % 100 < (step < 1500 ? 60 : 35);
    if (add) {
      Messenger::AddListener("ev", identities[id]);
      model.push_back(id);
    } else if (!model.empty()) {
      Messenger::RemoveListener("ev", identities[id]);
      auto last = std::find(model.rbegin(), model.rend(), id);
      if (last != model.rend()) model.erase(std::next(last).base());
    }
    if (step % 97 != 0 && step != 2999) continue;
    calls.clear();
    if (!model.empty()) Messenger::Broadcast("ev");
    Calls expected;
    for (int m : model) expected.push_back(std::to_string(m));
    ASSERT_EQ(calls, expected) << "after step " << step;
  }
}

TEST_F(MessengerTest, AnEventNamesItsEntryWhateverBecomesOfIt) {
  const Messenger::Event ev("ev");
  EXPECT_EQ(ev.name(), "ev");
  EXPECT_NO_THROW(Messenger::Broadcast(ev));  // no entry yet
  const auto one = NoteArg("one");
  Messenger::AddListener(ev, one);
  Messenger::Broadcast("ev", Value(1));
  Messenger::Broadcast(ev, Value(2));
  EXPECT_EQ(ErrorOf<Messenger::BroadcastException>([&] { Messenger::Broadcast(ev); }),
            "Broadcasting message \"ev\" but listeners have a different signature than the broadcaster.");

  Messenger::RemoveListener(ev, one);  // the last one: the entry goes
  EXPECT_EQ(ErrorOf<Messenger::ListenerException>([&] { Messenger::RemoveListener(ev, one); }),
            "Attempting to remove listener for type \"ev\" but Messenger doesn't know about this event type.");
  // Many names come and go meanwhile; the event still names its own.
  for (int i = 0; i < 500; ++i) {
    const std::string name = "transient " + std::to_string(i);
    Messenger::AddListener(name, Note(name));
    Messenger::RemoveListener(name, Note(name));
  }
  Messenger::AddListener("ev", Note("by name"));
  Messenger::Broadcast(ev);
  Messenger::Cleanup();
  Messenger::Broadcast(ev);
  const Messenger::Event copy = ev;
  Messenger::AddListener(copy, Note("by copy"));
  Messenger::Broadcast("ev");
  EXPECT_EQ(calls, (Calls{"one=1", "one=2", "by name", "by copy"}));
}

TEST_F(MessengerTest, PrintEventTableWritesOneLinePerEvent) {
  Messenger::AddListener("ComEvent::X", NoteArg("x"));
  Messenger::AddListener("", Note("empty"));
  Messenger::OnListenerAdding("bare", Callback<Value, Value>());
  support::LogCapture log;
  Messenger::PrintEventTable();
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"\t\t\t=== MESSENGER PrintEventTable ===",
                                                    "\t\t\tComEvent::X\t\tCallback`1", "\t\t\t\t\tCallback",
                                                    "\t\t\tbare\t\t", "\n"}));
}

TEST(ComEventTest, ValuesAreThePrefixAndTheirOwnNamesSaveThePrivateChat) {
  EXPECT_EQ(ComEvent::GAME_CHAT_SEND_PRIVATE, "ComEvent::GAME_CHAT_RECEIVE_PRIVATE");
  const auto& all = ComEvent::All();
  ASSERT_EQ(all.size(), 42u);
  EXPECT_EQ(all.front().first, "BASE");
  EXPECT_EQ(all.front().second, "ComEvent::");
  std::set<std::string_view> names;
  for (const auto& [name, value] : all) {
    names.insert(name);
    if (name == "BASE" || name == "GAME_CHAT_SEND_PRIVATE") continue;
    EXPECT_EQ(value, std::string(ComEvent::BASE) + std::string(name));
  }
  EXPECT_EQ(names.size(), all.size());
  EXPECT_EQ(all.back().first, "GAME_CHAT_SEND_PUBLIC");
}

// --- The helper object ---------------------------------------------------

std::shared_ptr<MessengerHelper> FindHelper() {
  auto object = GameObject::Find("MessengerHelper");
  return object ? object->GetComponent<MessengerHelper>() : nullptr;
}

TEST_F(MessengerTest, FirstUseMakesOneKeptHelperObject) {
  EXPECT_EQ(FindHelper(), nullptr);
  Messenger::Broadcast("anything");
  const auto helper = FindHelper();
  ASSERT_NE(helper, nullptr);
  Messenger::AddListener("ev", Note("x"));
  EXPECT_EQ(FindHelper(), helper);

  bool built = false;
  driver.engine().RegisterScene("Next", [&] {
    built = true;
    GameObject::Create("scenery");
  });
  auto scenery = GameObject::Create("old scenery");
  driver.engine().LoadScene("Next");
  driver.step();
  ASSERT_TRUE(built);
  EXPECT_FALSE(scenery->IsAlive());
  EXPECT_TRUE(helper->IsAlive());
  EXPECT_EQ(FindHelper(), helper);
  Messenger::Broadcast("ev");
  EXPECT_EQ(calls, (Calls{"x"}));
}

TEST_F(MessengerTest, DestroyingTheHelperObjectEmptiesTheTable) {
  Messenger::AddListener("ev", Note("x"));
  platform::Object::Destroy(FindHelper()->gameObject());
  driver.step();
  EXPECT_EQ(FindHelper(), nullptr);
  EXPECT_THROW(Messenger::RemoveListener("ev", Note("x")), Messenger::ListenerException);
}

TEST_F(MessengerTest, QuittingDestroysTheHelperAndEmptiesTheTable) {
  Messenger::AddListener("ev", Note("x"));
  const auto helper = FindHelper();
  driver.engine().Quit();
  EXPECT_TRUE(helper->IsAlive());  // destroyed at the end of the frame
  driver.step();
  EXPECT_FALSE(helper->IsAlive());
  Messenger::Broadcast("ev");
  EXPECT_TRUE(calls.empty());
}

TEST_F(MessengerTest, TheHelperCanBeDisabledByHandToo) {
  Messenger::AddListener("ev", Note("x"));
  FindHelper()->SetEnabled(false);
  Messenger::Broadcast("ev");
  EXPECT_TRUE(calls.empty());
}

TEST_F(MessengerTest, TheHelperFollowsTheRunningEngine) {
  // Engines made one after another, likely at one address: each gets its own
  // helper on first use, and each one's end empties the table.
  for (int round = 0; round < 2; ++round) {
    auto engine = std::make_unique<platform::Engine>(std::make_shared<platform::ManualClock>());
    Messenger::Broadcast("ev");
    EXPECT_TRUE(calls.empty()) << "round " << round;
    EXPECT_NE(FindHelper(), nullptr) << "round " << round;
    Messenger::AddListener("ev", Note("inner"));
    engine.reset();
  }
  // Back in the fixture's engine, which has not met the bus yet.
  EXPECT_EQ(FindHelper(), nullptr);
  Messenger::Broadcast("ev");
  EXPECT_TRUE(calls.empty());
  EXPECT_NE(FindHelper(), nullptr);
}

// A component whose listener outlives it on the bus.
class Pinged : public platform::GameBehaviour {
  PLATFORM_CLASS("Tests.Pinged")

 public:
  std::vector<std::string> pings;
  void OnPing() { pings.push_back("ping " + std::to_string(pings.size())); }
};

TEST_F(MessengerTest, AListenerOfADestroyedComponentIsStillCalledSafely) {
  std::weak_ptr<Pinged> watch;
  {
    auto object = GameObject::Create("pinged");
    auto component = object->AddComponent<Pinged>();
    watch = component;
    Messenger::AddListener("ping", Callback<>::Bind(component, &Pinged::OnPing));
    platform::Object::Destroy(object);
  }
  driver.step();
  ASSERT_FALSE(watch.expired());  // the bus holds the receiver
  Messenger::Broadcast("ping");
  Messenger::Broadcast("ping");
  const auto component = watch.lock();
  EXPECT_FALSE(component->IsAlive());
  EXPECT_EQ(component->pings, (std::vector<std::string>{"ping 0", "ping 1"}));
}

}  // namespace
