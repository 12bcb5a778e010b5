#include "shell/WGSceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "support/FrameDriver.h"

namespace {

class WGSceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* scene : {"A", "B", "C"}) driver.engine().RegisterScene(scene, [] {});
    manager = platform::GameObject::Create("SceneFlow")->AddComponent<WGSceneManager>();
    driver.step();
  }

  support::FrameDriver driver;
  std::shared_ptr<WGSceneManager> manager;
};

TEST_F(WGSceneManagerTest, PopAfterTwoPushesWantsTheLastAndKeepsTheFirst) {
  manager->pushScene("A");
  manager->pushScene("B");
  manager->popScene();
  EXPECT_EQ(manager->wantToSceneName, "B");
  EXPECT_EQ(manager->stackScenesName, (std::vector<std::string>{"A"}));

  driver.steps(2);  // loaded at the next step; the manager survives the load
  EXPECT_EQ(driver.engine().activeScene(), "B");
  EXPECT_FALSE(manager->wantToSceneName);
  EXPECT_TRUE(manager->gameObject()->IsAlive());

  manager->popScene();
  manager->popScene();  // an empty stack does nothing
  EXPECT_EQ(manager->wantToSceneName, "A");
  manager->toScene("C");
  driver.steps(2);
  EXPECT_EQ(driver.engine().activeScene(), "C");
  EXPECT_TRUE(manager->stackScenesName.empty());
}

}  // namespace
