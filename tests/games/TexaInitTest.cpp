/*
 * Loads a scene whose object gets its component by class name and counts the enter event: one for
 * each load, none on later frames.
 */
#include <gtest/gtest.h>

#include "support/TestLayers.h"
#include "core/Callback.h"
#include "core/ComEvent.h"
#include "core/Messenger.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/FrameDriver.h"

namespace {

TEST(TexaInit, EveryLoadOfTheHoldemSceneAnnouncesItOnce) {
  support::RegisterTestLayers(platform::ClassRegistry::Global());
  support::FrameDriver frames;
  int heard = 0;
  Messenger::AddListener(ComEvent::GAME_ENTER_TEXAS, Callback<>([&heard] { ++heard; }));
  // The scene names its component by class, as a scene file does.
  platform::SceneManager::RegisterScene("TexasTest", [] { platform::GameObject::Create("init")->AddComponent("TexaInit"); });
  platform::SceneManager::LoadScene("TexasTest");
  frames.step();
  EXPECT_EQ(heard, 1);
  frames.steps(3);
  EXPECT_EQ(heard, 1) << "nothing on later frames";
  platform::SceneManager::LoadScene("TexasTest");
  frames.step();
  EXPECT_EQ(heard, 2);
  // The listener holds a reference to the local counter, so it must be gone before the test
  // returns.
  Messenger::Cleanup();
}

}  // namespace
