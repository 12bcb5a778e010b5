#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "support/FrameDriver.h"
#include "ui/HallFloatChatMsg.h"

namespace {

using Scene = HallFloatChatMsg::GameScene;

class HallFloatChatMsgTest : public ::testing::Test {
 protected:
  void TearDown() override { HallFloatChatMsg::_currGameScene = Scene::hall; }
  support::FrameDriver driver;
};

TEST_F(HallFloatChatMsgTest, TheNewestIsTheInstanceAndItsFirstFrameBringsTheSceneBackToTheLobby) {
  HallFloatChatMsg::_currGameScene = Scene::game;  // a table was entered
  auto first = platform::GameObject::Create("chat")->AddComponent<HallFloatChatMsg>();
  EXPECT_EQ(HallFloatChatMsg::intance.get(), first.get());
  EXPECT_EQ(HallFloatChatMsg::_currGameScene, Scene::game);  // not before its first frame
  driver.step();
  EXPECT_EQ(HallFloatChatMsg::_currGameScene, Scene::hall);

  auto second = platform::GameObject::Create("chat 2")->AddComponent<HallFloatChatMsg>();
  EXPECT_EQ(HallFloatChatMsg::intance.get(), second.get());
  platform::Object::DestroyImmediate(second->gameObject());
  EXPECT_EQ(HallFloatChatMsg::intance.get(), nullptr);
}

}  // namespace
