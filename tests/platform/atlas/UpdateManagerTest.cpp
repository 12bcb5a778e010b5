/*
 * Checks when per-frame functions run, what time they are given and how long they stay registered.
 * Tests add functions that note a label or the delta, step the driver and compare the notes as one
 * sequence. Update, coroutine and late lists each have their place in the frame, and the coroutine
 * list measures its own real time while the other two get the scaled delta. Registrations belong
 * to the current engine, so the driver has to exist before anything is added.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/atlas/UpdateManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

using platform::GameObject;
using platform::UpdateManager;

namespace {

using Calls = std::vector<std::string>;

// Notes its own Update and LateUpdate, to place the lists in the frame.
class Marker : public platform::GameBehaviour {
  PLATFORM_CLASS("Test.Marker")

 public:
  // Has to be set before the first step, since both hooks write through it without a check.
  Calls* calls = nullptr;
  void Update() override { calls->push_back("Update"); }
  void LateUpdate() override { calls->push_back("LateUpdate"); }
};

class UpdateManagerTest : public ::testing::Test {
 protected:
  // The label is copied into the function, which runs long after this call has returned.
  UpdateManager::OnUpdate Note(std::string label) {
    return UpdateManager::OnUpdate([this, label](float) { calls.push_back(label); });
  }
  UpdateManager::OnUpdate Deltas() {
    return UpdateManager::OnUpdate([this](float delta) { deltas.push_back(delta); });
  }

  support::FrameDriver driver;
  support::LogCapture log;
  Calls calls;
  std::vector<float> deltas;
};

TEST_F(UpdateManagerTest, ListsRunInTheirPhasesByPriorityThenRegistrationOrder) {
  GameObject::Create("marker")->AddComponent<Marker>()->calls = &calls;
  // Registered out of order on purpose: the late function comes first here and runs last. Equal
  // priorities, 5a and 5b, keep the order in which they were added.
  UpdateManager::AddLateUpdate(nullptr, 0, Note("late"));
  UpdateManager::AddCoroutine(nullptr, 0, Note("routine"));
  UpdateManager::AddUpdate(nullptr, 5, Note("update 5a"));
  UpdateManager::AddUpdate(nullptr, 0, Note("update 0"));
  UpdateManager::AddUpdate(nullptr, 5, Note("update 5b"));
  UpdateManager::AddUpdate(nullptr, -1, Note("update -1"));
  driver.step();
  EXPECT_EQ(calls, (Calls{"Update", "update -1", "update 0", "update 5a", "update 5b", "routine", "LateUpdate",
                          "late"}));
}

TEST_F(UpdateManagerTest, TheStepSequenceListGetsRealTimeSinceItsLastPassAndSkipsTinyGaps) {
  UpdateManager::AddCoroutine(nullptr, 0, Deltas());
  driver.step(0.25);
  // 1/2048 s is about 0.0005 s. The next pass gets it added to its own 1/1024 s, which makes
  // 3/2048. Powers of two are exact in a float, so the results can be compared without a
  // tolerance.
  driver.step(1.0 / 2048);  // under 0.001 s: skipped, and its time carried on
  driver.step(1.0 / 1024);
  platform::Time::SetTimeScale(0);  // a paused game clock changes nothing here
  // The 2 s pass without a frame and reach the next one, whose delta is 2 + 0.125 = 2.125.
  driver.advanceReal(2);            // nor does time in the background
  driver.step(0.125);
  EXPECT_EQ(deltas, (std::vector<float>{0.25f, 3.0f / 2048, 2.125f}));
}

TEST_F(UpdateManagerTest, TheUpdateListsGetTheScaledFrameDeltaEveryFrame) {
  UpdateManager::AddUpdate(nullptr, 0, Deltas());
  UpdateManager::AddLateUpdate(nullptr, 0, Deltas());
  platform::Time::SetTimeScale(0.5);
  driver.step(0.25);
  driver.step(1.0 / 2048);  // no pass is skipped here
  // Each frame gives two entries, one from each list: 0.25 s at half scale is 0.125, and 1/2048
  // becomes 1/4096.
  EXPECT_EQ(deltas, (std::vector<float>{0.125f, 0.125f, 1.0f / 4096, 1.0f / 4096}));
}

TEST_F(UpdateManagerTest, AnOwnedFunctionIsDroppedWithItsOwnerAndAnUnownedOneStaysAcrossScenes) {
  Calls ownHooks;
  auto owner = GameObject::Create("owner")->AddComponent<Marker>();
  // The owner's own hooks write to a separate list, so they cannot mix with the labels under test.
  owner->calls = &ownHooks;
  UpdateManager::AddUpdate(owner, 0, Note("owned"));
  UpdateManager::AddUpdate(nullptr, 0, Note("free"));
  driver.engine().RegisterScene("Next", [] {});
  // The owner goes before the first pass, so "owned" is not noted even once, while "free" runs in
  // both frames.
  driver.engine().LoadScene("Next");  // destroys the owner at the next frame's start
  driver.step();
  driver.step();
  EXPECT_EQ(calls, (Calls{"free", "free"}));
}

TEST_F(UpdateManagerTest, AFunctionThatThrowsIsLoggedAndThePassGoesOn) {
  UpdateManager::AddUpdate(nullptr, 0, UpdateManager::OnUpdate([](float) { throw std::runtime_error("bad widget"); }));
  UpdateManager::AddUpdate(nullptr, 1, Note("after"));
  driver.step();
  driver.step();
  EXPECT_EQ(calls, (Calls{"after", "after"}));
  // Two entries for two frames: a function that throws stays registered and is called again in the
  // next pass.
  EXPECT_EQ(log.Count("bad widget\n  in a per-frame function"), 2);
}

TEST_F(UpdateManagerTest, ARegistrationDuringAPassRunsFromTheNextPassAndNoneIsDoubled) {
  const UpdateManager::OnUpdate added = Note("added");
  const UpdateManager::OnUpdate twice = Note("twice");
  UpdateManager::AddUpdate(nullptr, 0, UpdateManager::OnUpdate([&](float) {
                             calls.push_back("first");
                             // A priority of -5 would put it ahead of "first", but the pass is
                             // already running. It leads the second pass, and asking again there
                             // does not add a second entry.
                             UpdateManager::AddUpdate(nullptr, -5, added);  // every pass asks again
                           }));
  UpdateManager::AddUpdate(nullptr, 0, twice);
  UpdateManager::AddUpdate(nullptr, 0, twice);
  driver.step();
  driver.step();
  EXPECT_EQ(calls, (Calls{"first", "twice", "added", "first", "twice"}));
}

TEST_F(UpdateManagerTest, TheDeferredListDestroysAnObjectOnceItsRealTimeDelayHasPassed) {
  auto object = GameObject::Create("doomed");
  UpdateManager::AddDestroy(object, 0.5f);
  platform::Time::SetTimeScale(0);
  // Three steps make 0.375 s of real time, short of 0.5; the fourth reaches exactly 0.5, which is
  // enough.
  driver.steps(3, 0.125);
  EXPECT_TRUE(object->IsAlive());
  driver.step(0.125);
  EXPECT_FALSE(object->IsAlive());
}

TEST_F(UpdateManagerTest, EachEngineHasItsOwnRegistry) {
  UpdateManager::AddUpdate(nullptr, 0, Note("first engine"));
  driver.step();
  {
    // While it lives the second engine is the current one and takes new registrations, and
    // stepping it leaves the first engine's function alone. After the block the first registry
    // still holds its function.
    support::FrameDriver second;
    EXPECT_NE(UpdateManager::Current(), nullptr);
    UpdateManager::AddUpdate(nullptr, 0, Note("second engine"));
    second.step();
  }
  driver.step();
  EXPECT_EQ(calls, (Calls{"first engine", "second engine", "first engine"}));
}

}  // namespace
