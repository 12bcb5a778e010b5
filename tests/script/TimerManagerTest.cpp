#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/GameObject.h"
#include "script/TimerManager.h"
#include "support/FrameDriver.h"

namespace {

struct Counter : TimerBehaviour {
  int calls = 0;
  void TimerUpdate() override { ++calls; }
};

// Run at once on the first frame, then every Interval seconds of frame time;
// stopped and deleted records are skipped, a deleted one leaves the list
// after the run, and a resumed one is only undeleted (its stop stays).
TEST(TimerManagerTest, RunsTargetsEveryIntervalAndHonoursTheFlags) {
  support::FrameDriver frames;
  auto object = platform::GameObject::Create("GameManager");
  auto manager = object->AddComponent<TimerManager>();
  auto a = std::make_shared<Counter>();
  auto b = std::make_shared<Counter>();
  auto infoA = std::make_shared<TimerInfo>("A", a);
  auto infoB = std::make_shared<TimerInfo>("B", b);
  manager->AddTimerEvent(infoA);
  manager->AddTimerEvent(infoA);
  manager->AddTimerEvent(infoB);
  EXPECT_EQ(manager->events().size(), 2u) << "a record is held once";

  frames.step(0.25);
  EXPECT_EQ(manager->Interval, 1.0);
  EXPECT_EQ(a->calls, 1) << "the first run is at once";
  frames.steps(3, 0.25);
  EXPECT_EQ(a->calls, 1);
  frames.steps(1, 0.25);
  EXPECT_EQ(a->calls, 2);
  EXPECT_EQ(infoA->tick, 2);

  manager->StopTimerEvent(infoB);
  manager->RemoveTimerEvent(infoA);
  manager->Run();
  EXPECT_EQ(a->calls, 2);
  EXPECT_EQ(b->calls, 2) << "stopped: skipped";
  ASSERT_EQ(manager->events().size(), 1u);
  EXPECT_EQ(manager->events()[0], infoB);

  manager->ResumeTimerEvent(infoB);
  manager->Run();
  EXPECT_EQ(b->calls, 2) << "resume clears delete only";
  manager->ResumeTimerEvent(infoA);
  EXPECT_TRUE(infoA->delete_) << "a record no longer held is left alone";

  infoB->stop = false;
  const int before = b->calls;
  manager->StartTimer(0.5);
  EXPECT_EQ(manager->Interval, 0.5);
  frames.step(0.25);
  frames.step(0.25);
  frames.step(0.25);
  EXPECT_EQ(b->calls, before + 2) << "at once, then after half a second";
  manager->StopTimer();
  frames.steps(4, 0.25);
  EXPECT_EQ(b->calls, before + 2);
}

}  // namespace
