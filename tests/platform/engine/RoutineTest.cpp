#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

using platform::EndOfFrame;
using platform::GameObject;
using platform::NextFrame;
using platform::Object;
using platform::Routine;

namespace {

using Notes = std::vector<std::string>;

class Host : public platform::GameBehaviour {
  PLATFORM_CLASS("Tests.RoutineHost")

 public:
  Notes* notes = nullptr;
  void Update() override { notes->push_back("Update"); }
  void LateUpdate() override { notes->push_back("LateUpdate"); }
};

// Marks its flag when the routine frame holding it is destroyed.
struct Sentinel {
  bool* gone;
  ~Sentinel() { *gone = true; }
};

class RoutineTest : public ::testing::Test {
 protected:
  std::shared_ptr<Host> MakeHost(const std::string& name = "host") {
    auto host = GameObject::Create(name)->AddComponent<Host>();
    host->notes = &notes;
    return host;
  }
  Notes notes;
  support::FrameDriver driver;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartThenOnePerFrameAfterUpdate) {
  auto host = MakeHost();
  driver.step();
  notes.clear();
  auto steps = [](Notes& n) -> Routine {
    n.push_back("step1");
    co_await NextFrame{};
    n.push_back("step2");
    co_await NextFrame{};
    n.push_back("step3");
  };
  EXPECT_NE(host->StartCoroutine(steps(notes)), 0);
  EXPECT_EQ(notes, (Notes{"step1"}));
  driver.step();
  EXPECT_EQ(notes, (Notes{"step1", "Update", "step2", "LateUpdate"}));
  driver.step();
  driver.step();
  EXPECT_EQ(notes.back(), "LateUpdate");
  EXPECT_EQ(std::count(notes.begin(), notes.end(), "step3"), 1);
}

TEST_F(RoutineTest, DestroyedObjectIsGoneBeforeEndOfFrameRoutinesResume) {
  auto host = MakeHost();
  auto victim = GameObject::Create("victim");
  platform::Handle<GameObject> handle(victim);
  bool sawAlive = true;
  auto watch = [](platform::Handle<GameObject> h, bool& alive) -> Routine {
    Object::Destroy(h.get());
    co_await EndOfFrame{};
    alive = static_cast<bool>(h);
  };
  driver.step();
  host->StartCoroutine(watch(handle, sawAlive));
  victim.reset();
  driver.step();
  EXPECT_FALSE(sawAlive);
}

TEST_F(RoutineTest, WaitsForScaledSecondsRealSecondsAndConditions) {
  auto host = MakeHost();
  double resumedAt = -1, realResumedAt = -1;
  bool flag = false, conditionMet = false;
  auto timed = [](double& at) -> Routine {
    co_await platform::WaitForSeconds{1.0};
    at = platform::Time::time();
  };
  auto real = [](double& at) -> Routine {
    co_await platform::WaitForSecondsRealtime{1.0};
    at = platform::Time::realtimeSinceStartup();
  };
  auto until = [](bool& f, bool& met) -> Routine {
    co_await platform::WaitUntil{[&f] { return f; }};
    met = true;
  };
  host->StartCoroutine(timed(resumedAt));
  host->StartCoroutine(real(realResumedAt));
  host->StartCoroutine(until(flag, conditionMet));
  platform::Time::SetTimeScale(0.5);
  driver.steps(3, 0.25);
  EXPECT_LT(realResumedAt, 0);
  driver.step(0.25);  // 1 s real, 0.5 s scaled
  EXPECT_LT(resumedAt, 0);
  EXPECT_DOUBLE_EQ(realResumedAt, 1.0);
  driver.steps(4, 0.25);
  EXPECT_DOUBLE_EQ(resumedAt, 1.0);
  EXPECT_FALSE(conditionMet);
  flag = true;
  driver.step();
  EXPECT_TRUE(conditionMet);
}

TEST_F(RoutineTest, NestedRoutineRunsAtOnceAndResumesItsCaller) {
  auto host = MakeHost();
  driver.step();
  notes.clear();
  auto inner = [](Notes& n) -> Routine {
    n.push_back("inner1");
    co_await NextFrame{};
    n.push_back("inner2");
  };
  auto outer = [inner](Notes& n) -> Routine {
    n.push_back("outer1");
    co_await inner(n);
    n.push_back("outer2");
  };
  host->StartCoroutine(outer(notes));
  EXPECT_EQ(notes, (Notes{"outer1", "inner1"}));
  driver.step();
  EXPECT_EQ(notes, (Notes{"outer1", "inner1", "Update", "inner2", "outer2", "LateUpdate"}));
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponentAndOnStop) {
  auto host = MakeHost();
  bool goneA = false, goneB = false;
  int ticks = 0;
  auto forever = [](bool& gone, int& count) -> Routine {
    Sentinel sentinel{&gone};
    for (;;) {
      ++count;
      co_await NextFrame{};
    }
  };
  const int id = host->StartCoroutine(forever(goneA, ticks));
  host->StartCoroutine(forever(goneB, ticks));
  driver.step();
  host->StopCoroutine(id);
  driver.step();
  EXPECT_TRUE(goneA);
  EXPECT_FALSE(goneB);
  Object::Destroy(host->gameObject());
  driver.step();
  EXPECT_TRUE(goneB);
  const int ticksAfter = ticks;
  driver.steps(3);
  EXPECT_EQ(ticks, ticksAfter);
}

TEST_F(RoutineTest, ExceptionEndsRoutineWithALogLine) {
  support::LogCapture log;
  auto host = MakeHost();
  bool after = false;
  auto failing = [](bool& reached) -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("routine broke");
    reached = true;
  };
  host->StartCoroutine(failing(after));
  driver.steps(2);
  EXPECT_TRUE(log.Contains("routine broke"));
  EXPECT_FALSE(after);
}

TEST_F(RoutineTest, InactiveObjectCannotStartRoutines) {
  support::LogCapture log;
  auto host = MakeHost();
  host->gameObject()->SetActive(false);
  auto noop = []() -> Routine { co_return; };
  EXPECT_EQ(host->StartCoroutine(noop()), 0);
  EXPECT_TRUE(log.Contains("inactive"));
}

}  // namespace
