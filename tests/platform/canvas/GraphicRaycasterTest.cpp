/*
 * Checks which objects a graphic ray caster finds under a screen point and in what order. The
 * fixture builds an overlay canvas of 800 by 600 with a caster on it, and Panel adds graphics
 * placed from its centre, so screen point {400, 300} is offset {0, 0}. One test uses a second
 * canvas seen through a camera.
 */
#include "platform/canvas/GraphicRaycaster.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "support/FrameDriver.h"

namespace platform {
namespace {

class GraphicRaycasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetResolution(800, 600);
    root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    caster = root->AddComponent<GraphicRaycaster>();
  }

  // A graphic of `size` whose centre sits `offset` from the screen's centre.
  std::shared_ptr<Graphic> Panel(const char* name, Vector2 offset, Vector2 size, GameObject* parent = nullptr) {
    auto object = (parent != nullptr ? parent : root.get())->CreateChild(name);
    auto rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(offset);
    return object->AddComponent<Graphic>();
  }

  support::FrameDriver driver;
  std::shared_ptr<GameObject> root;
  std::shared_ptr<GraphicRaycaster> caster;
};

TEST_F(GraphicRaycasterTest, GraphicsUnderThePointAreHitTopmostFirst) {
  auto back = Panel("back", {0, 0}, {200, 200});
  auto front = Panel("front", {50, 0}, {100, 100});
  // The back panel covers x 300 to 500 and the front one, added later and so on top, x 400 to 500.
  // Thus x 420 hits both, front first, x 320 only the back one, and {10, 10} neither.
  EXPECT_EQ(caster->Raycast({420, 300}), (std::vector<GameObject*>{front->gameObject(), back->gameObject()}));
  EXPECT_EQ(caster->Raycast({320, 300}), (std::vector<GameObject*>{back->gameObject()}));
  EXPECT_TRUE(caster->Raycast({10, 10}).empty());
  EXPECT_EQ(GraphicRaycaster::RaycastAll({420, 300}).size(), 2u);

  // A plain rectangle is no graphic; a graphic may decline ray casts.
  auto plain = root->CreateChild("plain");
  plain->AddComponent<RectTransform>()->SetSizeDelta({800, 600});
  // The plain rectangle covers the whole screen, so with the back panel declining, an empty result
  // shows that a RectTransform alone is not hit.
  back->SetRaycastTarget(false);
  EXPECT_EQ(caster->Raycast({320, 300}), std::vector<GameObject*>{});
  back->SetRaycastTarget(true);

  // The point lies on both panels, so it takes both the disabled graphic and the inactive object
  // to make the result empty.
  front->SetEnabled(false);
  back->gameObject()->SetActive(false);
  EXPECT_TRUE(caster->Raycast({420, 300}).empty());
}

TEST_F(GraphicRaycasterTest, OnlyEnabledCastersOnLiveCanvasesCount) {
  Panel("panel", {0, 0}, {100, 100});
  caster->SetEnabled(false);
  EXPECT_TRUE(caster->Raycast({400, 300}).empty());
  EXPECT_TRUE(GraphicRaycaster::RaycastAll({400, 300}).empty());
  caster->SetEnabled(true);
  EXPECT_FALSE(GraphicRaycaster::RaycastAll({400, 300}).empty());
  // The destruction is given a frame to take effect. The fixture still holds pointers to the
  // canvas object and its caster, so being destroyed, not being freed, is what takes the caster
  // out of RaycastAll.
  Object::Destroy(root.get());
  driver.step();
  EXPECT_TRUE(GraphicRaycaster::RaycastAll({400, 300}).empty());
}

TEST_F(GraphicRaycasterTest, ACameraCanvasIsSeenThroughItsCamera) {
  auto world = GameObject::Create("World");
  auto canvas = world->AddComponent<Canvas>();
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  world->transform()->SetPosition({0, 0, 0});  // it covered the screen while it was an overlay
  auto camera = GameObject::Create("Camera")->AddComponent<Camera>();
  camera->SetOrthographicSize(3);  // 6 world units across the screen's height, 8 across its width
  camera->transform()->SetPosition({0, 0, -10});
  canvas->SetWorldCamera(camera);
  auto worldCaster = world->AddComponent<GraphicRaycaster>();
  auto object = world->CreateChild("item");
  object->AddComponent<RectTransform>()->SetSizeDelta({2, 2});
  object->AddComponent<Graphic>();
  EXPECT_EQ(worldCaster->Raycast({400, 300}), std::vector<GameObject*>{object.get()});
  // 600 pixels show 6 units, so 100 pixels are one unit. The item reaches 1 unit from the centre,
  // and 150 pixels lie outside it.
  EXPECT_TRUE(worldCaster->Raycast({400 + 150, 300}).empty()) << "1.5 units right of the centre";
}

}  // namespace
}  // namespace platform
