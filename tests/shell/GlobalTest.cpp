/*
 * Calls Global's static scene functions and checks what they leave behind: the tracked scene
 * value, the message to listeners, the loaded scene and the log lines. Entering a table acts in
 * part at once (value and message) and in part by the end of the frame (the gesture object is
 * gone), so the tests step the driver between those checks. The tracker, the listener list and the
 * debug switch are static, which is why the fixture sets and restores them around each test.
 */
#include "shell/Global.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/Callback.h"
#include "core/ComEvent.h"
#include "core/Debuger.h"
#include "core/Messenger.h"
#include "platform/engine/GameObject.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/ClassBuilder.h"

namespace {

// The lobby's scene tracker sits in the screens, above the shell, and the
// scene flow sets it by name: a stand-in registered under its name.
struct HallFloatChatMsg {
  enum GameScene : std::int64_t { hall = 0, game = 1 };
  static inline std::int64_t _currGameScene = hall;
  // Makes the field reachable by class and field name, the way Global finds it. SetUp calls this
  // for each test, so the same name is registered repeatedly.
  static void Register() {
    platform::ClassBuilder<HallFloatChatMsg>("HallFloatChatMsg")
        .StaticField("_currGameScene", &HallFloatChatMsg::_currGameScene)
        .Register(platform::ClassRegistry::Global());
  }
};

class GlobalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HallFloatChatMsg::Register();
    HallFloatChatMsg::_currGameScene = HallFloatChatMsg::GameScene::hall;
    Messenger::AddListener(ComEvent::GAME_SOCKET_ENRERGAME, onEnter);
  }
  void TearDown() override {
    Messenger::RemoveListener(ComEvent::GAME_SOCKET_ENRERGAME, onEnter);
    HallFloatChatMsg::_currGameScene = HallFloatChatMsg::GameScene::hall;
    Debuger::isOpenDebug = false;
  }

  support::FrameDriver driver;
  support::LogCapture log;
  int entered = 0;
  // Kept as a field so that TearDown removes the very callback SetUp added. It captures this
  // fixture and must not stay registered after it.
  Callback<> onEnter{[this] { ++entered; }};
};

TEST_F(GlobalTest, EnteringATableMarksItOpenAndTellsTheScripts) {
  using Entry = void (*)();
  for (Entry enter : {Entry(&Global::goToGame), Entry(&Global::goToBaccGame)}) {
    entered = 0;
    HallFloatChatMsg::_currGameScene = HallFloatChatMsg::GameScene::hall;
    // Made anew for each function, since entering a table destroys it.
    auto gestures = platform::GameObject::Create("Mouse Gestures");
    enter();
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(HallFloatChatMsg::_currGameScene, HallFloatChatMsg::GameScene::game);
    driver.step();
    EXPECT_FALSE(gestures->IsAlive());
    EXPECT_EQ(platform::GameObject::Find("Mouse Gestures"), nullptr);
  }
  // The counter stands at 1 from the loop's last round, so these two calls bring it to 2 and then
  // 3.
  Global::goToGame();  // without "Mouse Gestures"
  EXPECT_EQ(entered, 2);
  Global::goToBastGame();
  EXPECT_EQ(entered, 3);
}

TEST_F(GlobalTest, SceneChangesAndScreenTests) {
  // Scenes with nothing in them: the test needs just their names to be loadable.
  for (const char* scene : {"Login", "Hall", "loadScene"}) driver.engine().RegisterScene(scene, [] {});
  using Change = void (*)();
  const std::pair<Change, const char*> changes[] = {
      {&Global::goToHall, "Hall"}, {&Global::goToLogin, "Login"}, {&Global::goToloadScene, "loadScene"}};
  for (const auto& [change, scene] : changes) {
    change();
    // The scene change is checked after a frame has run.
    driver.step();
    EXPECT_EQ(driver.engine().activeScene(), scene);
  }

  EXPECT_FALSE(Global::isInGame());
  EXPECT_FALSE(Global::isInHall());
  // The two tests look for different objects, GameSceneManager for the game and HallPanel under
  // KXGUI for the hall, so both can be true at once.
  platform::GameObject::Create("GameSceneManager");
  auto root = platform::GameObject::Create("KXGUI");
  platform::GameObject::Create("HallPanel")->transform()->SetParent(root->transform());
  EXPECT_TRUE(Global::isInGame());
  EXPECT_TRUE(Global::isInHall());
  EXPECT_FALSE(Global::isBanker());
}

TEST_F(GlobalTest, ItsLogLinesAreDebugLines) {
  Global::goToGame();
  Global::goToBaccGame();
  EXPECT_FALSE(log.Has("goToGame"));
  Debuger::isOpenDebug = true;
  Global::goToGame();
  Global::goToBaccGame();
  EXPECT_TRUE(log.Has("goToGame"));
  EXPECT_TRUE(log.Has("进入游戏场景中"));
}

}  // namespace
