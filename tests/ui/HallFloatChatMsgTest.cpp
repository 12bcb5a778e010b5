#include <gtest/gtest.h>

#include "core/ComEvent.h"
#include "core/Messenger.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Object.h"
#include "script/DownloadGameResources.h"
#include "support/FrameDriver.h"
#include "ui/HallFloatChatMsg.h"

namespace {

using Scene = HallFloatChatMsg::GameScene;

class HallFloatChatMsgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Messenger::Cleanup();
    Messenger::AddListener(ComEvent::GAME_SOCKET_ENRERHALL, Callback<>([this] { ++returns; }));
  }
  void TearDown() override {
    HallFloatChatMsg::_currGameScene = Scene::hall;
    Messenger::Cleanup();
  }
  int returns = 0;
  support::FrameDriver driver;
};

TEST_F(HallFloatChatMsgTest, TheNewestIsTheInstanceAndItsFirstFrameBringsTheSceneBackToTheLobby) {
  HallFloatChatMsg::_currGameScene = Scene::game;  // a table was entered
  DownloadGameResources::GamblersDuel = true;
  auto first = platform::GameObject::Create("chat")->AddComponent<HallFloatChatMsg>();
  EXPECT_EQ(HallFloatChatMsg::intance.get(), first.get());
  EXPECT_EQ(HallFloatChatMsg::_currGameScene, Scene::game);  // not before its first frame
  driver.step();
  EXPECT_EQ(HallFloatChatMsg::_currGameScene, Scene::hall);
  EXPECT_FALSE(DownloadGameResources::GamblersDuel) << "the gamblers'-duel flag is cleared first";
  EXPECT_EQ(returns, 1);

  auto second = platform::GameObject::Create("chat 2")->AddComponent<HallFloatChatMsg>();
  EXPECT_EQ(HallFloatChatMsg::intance.get(), second.get());
  platform::Object::DestroyImmediate(second->gameObject());
  EXPECT_EQ(HallFloatChatMsg::intance.get(), nullptr);
}

TEST_F(HallFloatChatMsgTest, OnlyAReturnFromATableIsAnnouncedAndItFoldsTheLoginPanel) {
  auto root = platform::GameObject::Create("KXGUI");
  auto panel = platform::GameObject::Create("LoginPanel");
  panel->transform()->SetParent(root->transform());
  auto page = platform::GameObject::Create("page");
  page->transform()->SetParent(panel->transform());

  platform::GameObject::Create("lobby")->AddComponent<HallFloatChatMsg>();
  driver.step();
  EXPECT_EQ(returns, 0) << "a first lobby is no return";
  EXPECT_TRUE(page->activeSelf());

  HallFloatChatMsg::_currGameScene = Scene::game;  // two tables entered, one return
  HallFloatChatMsg::_currGameScene = Scene::game;
  platform::GameObject::Create("lobby again")->AddComponent<HallFloatChatMsg>();
  driver.step();
  EXPECT_EQ(returns, 1);
  EXPECT_FALSE(page->activeSelf());
}

}  // namespace
