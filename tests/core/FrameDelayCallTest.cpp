#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/FrameDelayCall.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

using platform::GameObject;

namespace {

using Calls = std::vector<std::string>;
using DelayCall = FrameDelayCall::DelayCall;

class Owner : public platform::GameBehaviour {
  PLATFORM_CLASS("Test.DelayOwner")

 public:
  int pokes = 0;
  void Poke() { ++pokes; }
  bool waited = false;
  platform::Routine Wait(float seconds) {
    co_await FrameDelayCall::waitForSeconds(seconds);
    waited = true;
  }
};

// Each test runs in its own engine; the deferred calls of the previous one
// ended with it.
class FrameDelayCallTest : public ::testing::Test {
 protected:
  DelayCall Note(std::string label) {
    return DelayCall([this, label] { calls.push_back(label); });
  }
  static DelayCall Throw(std::string what) {
    return DelayCall([what] { throw std::runtime_error(what); });
  }

  support::FrameDriver driver;
  support::LogCapture log;
  Calls calls;
};

TEST_F(FrameDelayCallTest, FrameCallsRunAtTheirTickInTheOrderAdded) {
  FrameDelayCall::Add(Note("one frame"), 1);
  FrameDelayCall::Add(Note("no frames"), 0);
  FrameDelayCall::Add(Note("two frames"), 2);
  driver.step();
  EXPECT_EQ(calls, (Calls{"one frame", "no frames"}));
  driver.step();
  EXPECT_EQ(calls, (Calls{"one frame", "no frames", "two frames"}));
  driver.steps(3);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_TRUE(FrameDelayCall::calls.empty());
}

TEST_F(FrameDelayCallTest, ACallQueuedByARunningCallRunsInTheSameTickOnlyWithNoDelay) {
  FrameDelayCall::Add(DelayCall([this] {
                        calls.push_back("outer");
                        FrameDelayCall::Add(Note("inner 0"), 0);
                        FrameDelayCall::Add(Note("inner 1"), 1);
                      }),
                      0);
  driver.step();
  EXPECT_EQ(calls, (Calls{"outer", "inner 0"}));
  driver.step();
  EXPECT_EQ(calls, (Calls{"outer", "inner 0", "inner 1"}));
}

TEST_F(FrameDelayCallTest, AUniqueCallReturnsTheQueuedOneOfTheSameOwnerAndFunction) {
  struct Case {
    bool isReplace;
    int ranAfterTicks;
  };
  for (const Case c : {Case{false, 2}, Case{true, 5}}) {
    SCOPED_TRACE(c.isReplace ? "replace" : "keep");
    auto owner = GameObject::Create("owner")->AddComponent<Owner>();
    auto first = FrameDelayCall::Add(DelayCall::Bind(owner, &Owner::Poke), 2, owner, true);
    driver.step();
    // Made separately, equal by receiver and function.
    auto again = FrameDelayCall::Add(DelayCall::Bind(owner, &Owner::Poke), 4, owner, true, c.isReplace);
    EXPECT_EQ(again, first);
    auto unowned = FrameDelayCall::Add(DelayCall::Bind(owner, &Owner::Poke), 4, nullptr, true);
    EXPECT_NE(unowned, first);
    FrameDelayCall::remove(unowned);
    int ticks = 1;
    for (; owner->pokes == 0 && ticks < 10; ++ticks) driver.step();
    EXPECT_EQ(ticks, c.ranAfterTicks);
    driver.steps(6);
    EXPECT_EQ(owner->pokes, 1);
  }
}

TEST_F(FrameDelayCallTest, AUniqueTimedCallMovesItsDueTimeOnlyWhenReplaced) {
  auto owner = GameObject::Create("owner")->AddComponent<Owner>();
  const DelayCall note = Note("kept");
  auto kept = FrameDelayCall::AddTime(note, 0.25f, owner, true);
  EXPECT_EQ(FrameDelayCall::AddTime(note, 1.0f, owner, true), kept);
  auto poke = FrameDelayCall::AddTime(DelayCall::Bind(owner, &Owner::Poke), 0.25f, owner, true);
  EXPECT_EQ(FrameDelayCall::AddTime(DelayCall::Bind(owner, &Owner::Poke), 0.5f, owner, true, true), poke);
  driver.step(0.25);
  EXPECT_EQ(calls, (Calls{"kept"}));
  EXPECT_EQ(owner->pokes, 0);
  driver.step(0.25);
  EXPECT_EQ(owner->pokes, 1);
}

TEST_F(FrameDelayCallTest, ACallOfADestroyedOwnerIsDroppedSilentlyWhenDue) {
  auto owner = GameObject::Create("owner")->AddComponent<Owner>();
  FrameDelayCall::Add(Note("owned"), 2, owner);
  FrameDelayCall::AddTime(Note("owned timed"), 0.05f, owner);
  FrameDelayCall::Add(Note("free"), 2);
  platform::Object::Destroy(owner->gameObject());
  driver.steps(4);
  EXPECT_EQ(calls, (Calls{"free"}));
  EXPECT_TRUE(FrameDelayCall::calls.empty());
  EXPECT_TRUE(FrameDelayCall::calltimes.empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(FrameDelayCallTest, ACallThatThrowsIsLoggedOnceAndTheTickGoesOn) {
  FrameDelayCall::Add(Throw("layout gone"), 1);
  FrameDelayCall::Add(Note("next"), 1);
  FrameDelayCall::AddTime(Throw("alert gone"), 0);
  FrameDelayCall::AddTime(Note("next timed"), 0);
  driver.step();
  driver.step();
  EXPECT_EQ(calls, (Calls{"next", "next timed"}));
  EXPECT_EQ(log.Count("layout gone\n  in a deferred call"), 1);
  EXPECT_EQ(log.Count("alert gone\n  in a deferred call"), 1);
}

TEST_F(FrameDelayCallTest, ACallRemovedByAnotherCallOfTheSameTickDoesNotRun) {
  std::shared_ptr<FrameDelayCall::CallObj> victim;
  std::shared_ptr<FrameDelayCall::CallTimeObj> timedVictim;
  FrameDelayCall::Add(DelayCall([&] {
                        calls.push_back("remover");
                        FrameDelayCall::remove(victim);
                        FrameDelayCall::removeTime(timedVictim);
                      }),
                      1);
  victim = FrameDelayCall::Add(Note("victim"), 1);
  timedVictim = FrameDelayCall::AddTime(Note("timed victim"), 0);
  driver.steps(3);
  EXPECT_EQ(calls, (Calls{"remover"}));
}

TEST_F(FrameDelayCallTest, RemovingANullOrFinishedHandleChangesNothing) {
  auto ran = FrameDelayCall::Add(Note("ran"), 0);
  auto ranTimed = FrameDelayCall::AddTime(Note("ran timed"), 0);
  driver.step();
  FrameDelayCall::Add(Note("waiting"), 5);
  FrameDelayCall::AddTime(Note("waiting timed"), 5);
  FrameDelayCall::remove(ran);
  FrameDelayCall::removeTime(ranTimed);
  FrameDelayCall::remove(nullptr);
  FrameDelayCall::removeTime(nullptr);
  EXPECT_EQ(FrameDelayCall::calls.size(), 1u);
  EXPECT_EQ(FrameDelayCall::calltimes.size(), 1u);
}

TEST_F(FrameDelayCallTest, ATimedCallWaitsForRealTimeNotTheGameClock) {
  FrameDelayCall::AddTime(Note("half a second"), 0.5f);
  FrameDelayCall::AddTime(Note("no wait"), 0);
  platform::Time::SetTimeScale(0);
  driver.step(0.25);
  EXPECT_EQ(calls, (Calls{"no wait"}));
  driver.step(0.125);
  driver.advanceReal(0.0625);  // in the background: no frame, but real time goes on
  EXPECT_EQ(calls.size(), 1u);
  driver.step(0.0625);
  EXPECT_EQ(calls, (Calls{"no wait", "half a second"}));
}

TEST_F(FrameDelayCallTest, TheMainThreadIsTheOneThatRegisteredTheTick) {
  EXPECT_FALSE(FrameDelayCall::isMainThread());
  EXPECT_EQ(log.Count("no inited use!!!"), 1);
  FrameDelayCall::Add(Note("registers"), 0);
  EXPECT_TRUE(FrameDelayCall::isMainThread());
  bool elsewhere = true;
  std::thread([&] { elsewhere = FrameDelayCall::isMainThread(); }).join();
  EXPECT_FALSE(elsewhere);
  EXPECT_EQ(log.Count("no inited use!!!"), 1);
}

TEST_F(FrameDelayCallTest, InitPutsTheTickOnTheUpdateListOnce) {
  FrameDelayCall::init();
  FrameDelayCall::Add(Note("a"), 1);  // registers nothing more
  driver.step(1.0 / 4096);            // too short for a step-sequence pass; the update list runs
  EXPECT_EQ(calls, (Calls{"a"}));
  driver.steps(3);
  EXPECT_EQ(FrameDelayCall::counter, 4);
}

TEST_F(FrameDelayCallTest, AThreadCallRunsAtOnceOnlyOnTheMainThreadWithNoDelay) {
  FrameDelayCall::Add(Note("registers"), 5);
  FrameDelayCall::AddInThread([this] { calls.push_back("at once"); }, 0);
  FrameDelayCall::AddInThread([this] { calls.push_back("next tick"); }, 1);
  FrameDelayCall::AddInThread([] { throw std::runtime_error("thread call failed"); }, 0);
  EXPECT_EQ(calls, (Calls{"at once"}));
  EXPECT_TRUE(log.Has("thread call failed\n  in a deferred call"));
  driver.step();
  EXPECT_EQ(calls, (Calls{"at once", "next tick"}));
}

TEST_F(FrameDelayCallTest, CallsAddedFromOtherThreadsRunOnceEachOnTheMainThread) {
  FrameDelayCall::Add(Note("registers"), 0);
  constexpr int kThreads = 4;
  constexpr int kEach = 250;
  const std::thread::id mainId = std::this_thread::get_id();
  std::atomic<int> ran{0};
  std::atomic<int> offMain{0};
  std::atomic<int> finished{0};
  std::vector<std::thread> adders;
  for (int t = 0; t < kThreads; ++t) {
    adders.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        FrameDelayCall::AddInThread(
            [&] {
              ran.fetch_add(1);
              if (std::this_thread::get_id() != mainId) offMain.fetch_add(1);
            },
            i % 3);
      }
      finished.fetch_add(1);
    });
  }
  while (finished.load() < kThreads) driver.step();  // ticks walk the list while it grows
  for (std::thread& adder : adders) adder.join();
  driver.steps(3);
  EXPECT_EQ(ran.load(), kThreads * kEach);
  EXPECT_EQ(offMain.load(), 0);
  EXPECT_TRUE(FrameDelayCall::calls.empty());
}

TEST_F(FrameDelayCallTest, WaitForSecondsWaitsOnceOnTheGameClock) {
  auto owner = GameObject::Create("owner")->AddComponent<Owner>();
  owner->StartCoroutine(owner->Wait(1.0f));
  driver.steps(3, 0.25);
  EXPECT_FALSE(owner->waited);
  driver.step(0.25);
  EXPECT_TRUE(owner->waited);
}

TEST(FrameDelayCallEngineTest, QueuedCallsEndWithTheirEngineAndTheNextEngineHasItsOwnTick) {
  support::LogCapture log;
  Calls calls;
  {
    support::FrameDriver first;
    FrameDelayCall::Add(DelayCall([&] { calls.push_back("first engine"); }), 5);
    first.steps(2);
    EXPECT_EQ(FrameDelayCall::counter, 2);
  }
  EXPECT_FALSE(FrameDelayCall::inited);
  EXPECT_TRUE(FrameDelayCall::calls.empty());
  support::FrameDriver second;
  FrameDelayCall::Add(DelayCall([&] { calls.push_back("second engine"); }), 1);
  EXPECT_EQ(FrameDelayCall::counter, 0);
  second.steps(6);
  EXPECT_EQ(calls, (Calls{"second engine"}));
}

}  // namespace
