/*
 * Checks the geometry and the controls of the canvas toolkit. The first tests set up rectangles,
 * canvases and a camera, then compare converted screen points with values worked out by hand. The
 * others attach listeners to a button, a scroll view and a slider and check what they are told;
 * those reports arrive during the call itself, so no frame is stepped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/canvas/ScrollRect.h"
#include "platform/canvas/Slider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace platform {
namespace {

class CanvasToolkitTest : public ::testing::Test {
 protected:
  support::FrameDriver driver;
  support::LogCapture log;
};

// Compares with a tolerance, since the points pass through float transforms and may be off by
// rounding.
void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(CanvasToolkitTest, RectTransformPlacesItsRectangleAroundThePivotAndMovesTheTransform) {
  auto go = GameObject::Create("panel");
  auto rect = go->AddComponent<RectTransform>();
  rect->SetSizeDelta({200, 50});
  // The rectangle is relative to the pivot, which starts at the centre: x = -0.5 * 200 = -100 and
  // y = -0.5 * 50 = -25. With pivot {0, 1}, the top left corner, it runs from y -50 up to 0.
  EXPECT_EQ(rect->rect(), (Rect{-100, -25, 200, 50}));
  rect->SetPivot({0, 1});
  EXPECT_EQ(rect->rect(), (Rect{0, -50, 200, 50}));

  go->transform()->SetLocalPosition({1, 2, 7});
  EXPECT_EQ(rect->anchoredPosition(), (Vector2{1, 2}));
  // The anchored position is the transform's x and y; the z of 7 has to survive the change.
  rect->SetAnchoredPosition({-30, 40});
  EXPECT_EQ(go->transform()->localPosition(), (Vector3{-30, 40, 7}));
}

TEST_F(CanvasToolkitTest, AnOverlayCanvasCoversTheScreenSoScreenPointsMapToItsCentre) {
  Screen::SetResolution(800, 600);
  auto root = GameObject::Create("Canvas");
  auto canvas = root->AddComponent<Canvas>();
  auto rect = canvas->rectTransform();
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->sizeDelta(), (Vector2{800, 600}));

  // Starts at a value that is not expected, so a call that returns true without writing the point
  // is noticed.
  Vector2 local{-1, -1};
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {400, 300}, nullptr, local));
  ExpectNear(local, {0, 0});
  // Screen y grows upwards from the bottom left corner: {0, 600} is the top left, 400 left of the
  // centre and 300 above it.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {0, 600}, nullptr, local));
  ExpectNear(local, {-400, 300});

  // A scaled, moved child rectangle: local points follow its own space.
  auto child = root->CreateChild("item");
  auto childRect = child->AddComponent<RectTransform>();
  child->transform()->SetLocalPosition({100, 0, 0});
  child->transform()->SetLocalScale({2, 2, 1});
  // {600, 320} lies {200, 20} from the canvas centre. Taking off the child's position leaves {100,
  // 20}, and dividing by its scale of 2 gives {50, 10}.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*childRect, {600, 320}, nullptr, local));
  ExpectNear(local, {50, 10});
}

TEST_F(CanvasToolkitTest, ACameraCanvasMapsScreenPointsThroughItsOrthographicView) {
  Screen::SetResolution(1000, 500);
  auto root = GameObject::Create("Canvas");
  auto canvas = root->AddComponent<Canvas>();
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  auto camera = GameObject::Create("Camera")->AddComponent<Camera>();
  camera->SetOrthographicSize(5);  // 10 world units across the screen's height
  camera->transform()->SetPosition({3, 1, -10});
  canvas->SetWorldCamera(camera);
  root->transform()->SetPosition({3, 1, 0});
  root->transform()->SetLocalScale({0.02f, 0.02f, 1});  // 1 canvas unit = 1 pixel

  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvas->rectTransform(), {500, 250},
                                                                       camera.get(), local));
  ExpectNear(local, {0, 0});
  // The view is 10 units high over 500 pixels, 0.02 units a pixel. The point is 250 pixels right
  // of and above the centre, so 5 units, which the canvas scale of 0.02 turns back into 250.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvas->rectTransform(), {750, 500},
                                                                       camera.get(), local));
  ExpectNear(local, {250, 250});

  // Seen edge on, the plane is never met: the point is left alone.
  root->transform()->SetEulerAngles({0, 90, 0});
  local = {7, 7};
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvas->rectTransform(), {750, 500},
                                                                        camera.get(), local));
  EXPECT_EQ(local, (Vector2{7, 7}));
}

TEST_F(CanvasToolkitTest, AButtonFiresOnClickForClicksOnItOrItsChildrenWhileInteractable) {
  auto go = GameObject::Create("button");
  auto button = go->AddComponent<Button>();
  auto label = go->CreateChild("label");
  int clicks = 0;
  button->onClick.AddListener(Button::ButtonClickedEvent::Listener([&] { ++clicks; }));

  EXPECT_EQ(EventSystem::Click(*go), go.get());
  EXPECT_EQ(EventSystem::Click(*label), go.get());
  EXPECT_EQ(clicks, 2);

  // Each state is undone before the next is set, so that being non-interactable, disabled or
  // inactive is shown to block the click by itself.
  button->SetInteractable(false);
  EventSystem::Click(*go);
  button->SetInteractable(true);
  button->SetEnabled(false);
  EventSystem::Click(*go);
  button->SetEnabled(true);
  go->SetActive(false);
  EventSystem::Click(*go);
  EXPECT_EQ(clicks, 2);
}

TEST_F(CanvasToolkitTest, ScrollViewAndSliderReportEachChangeOfValue) {
  auto go = GameObject::Create("controls");
  auto scroll = go->AddComponent<ScrollRect>();
  std::vector<Vector2> positions;
  scroll->onValueChanged.AddListener(ScrollRect::ScrollRectEvent::Listener([&](Vector2 p) { positions.push_back(p); }));
  scroll->SetNormalizedPosition({0.5f, 0.25f});
  scroll->SetNormalizedPosition({0.5f, 0.25f});  // no change, no report
  scroll->SetVerticalNormalizedPosition(3);      // clamped
  EXPECT_EQ(positions, (std::vector<Vector2>{{0.5f, 0.25f}, {0.5f, 1}}));

  auto slider = go->AddComponent<Slider>();
  std::vector<float> values;
  slider->onValueChanged.AddListener(Slider::SliderEvent::Listener([&](float v) { values.push_back(v); }));
  // The range is widened first, so that 4.5 is accepted as it is. Then 20 is clamped to 10, the 1
  // is set silently, and 2.6 rounds to 3 once whole numbers are on, which is 3 / 10 = 0.3 of the
  // range.
  slider->SetMaxValue(10);
  slider->SetValue(4.5f);
  slider->SetValue(20);
  slider->SetValueWithoutNotify(1);
  slider->SetWholeNumbers(true);
  slider->SetValue(2.6f);
  EXPECT_EQ(values, (std::vector<float>{4.5f, 10, 3}));
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.3f);
}

}  // namespace
}  // namespace platform
