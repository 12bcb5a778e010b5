#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/tween/PopCurve.h"
#include "shell/WGTools.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"
#include "ui/CANV_TweenAlpha.h"
#include "ui/CANV_TweenFunc.h"
#include "ui/CANV_TweenPosition.h"
#include "ui/CANV_TweenRotation.h"
#include "ui/CANV_TweenScale.h"
#include "ui/UiClasses.h"

using platform::GameObject;
using platform::Vector3;

namespace {

struct Step {
  float factor;
  bool finished;
};

class CanvasTweenerTest : public ::testing::Test {
 protected:
  support::FrameDriver driver;
  std::shared_ptr<GameObject> object = GameObject::Create("Panel");
};

TEST_F(CanvasTweenerTest, FuncGetsEveryStepAndTheEndOnceThenStops) {
  std::vector<Step> steps;
  const auto tween = CANV_TweenFunc::Begin(*object, 0.1f, CANV_TweenFunc::UpdateFunc([&](float f, bool done) {
                                             steps.push_back({f, done});
                                           }));
  tween->cycle.method = CANV_UITweener::Method::EaseInOut;
  driver.steps(8, 0.02);
  ASSERT_GE(steps.size(), 5u);
  EXPECT_EQ(steps.back().factor, 1.0f);
  EXPECT_TRUE(steps.back().finished);
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_FALSE(steps[i].finished);
  EXPECT_FALSE(tween->enabled());
  EXPECT_EQ(CANV_TweenFunc::Begin(*object, 1, nullptr), tween);  // reused
}

TEST_F(CanvasTweenerTest, InstantPositionRotationAndScale) {
  object->AddComponent<platform::RectTransform>();
  const auto move = CANV_TweenPosition::Begin(*object, 0, {3, 4, 0});
  EXPECT_EQ(object->transform()->localPosition(), (Vector3{3, 4, 0}));
  EXPECT_FALSE(move->enabled());
  CANV_TweenScale::Begin(*object, 0, {2, 2, 1});
  EXPECT_EQ(object->transform()->localScale(), (Vector3{2, 2, 1}));
  CANV_TweenRotation::Begin(*object, 0, platform::Quaternion::Euler(0, 0, 90));
  EXPECT_NEAR(object->transform()->localEulerAngles().z, 90.0f, 1e-3f);
  const auto half = CANV_TweenRotation::Slerp(platform::Quaternion::Identity(), platform::Quaternion::Euler(0, 0, 90), 0.5f);
  EXPECT_NEAR(half.EulerAngles().z, 45.0f, 1e-3f);

  const auto plain = GameObject::Create("NoRect");  // scale needs a rect transform
  CANV_TweenScale::Begin(*plain, 0, {3, 3, 3});
  EXPECT_EQ(plain->transform()->localScale(), (Vector3{1, 1, 1}));
}

TEST_F(CanvasTweenerTest, AlphaReachesImageAndText) {
  const auto image = object->AddComponent<platform::Image>();
  const auto label = GameObject::Create("Label");
  const auto text = label->AddComponent<platform::Text>();
  auto fade = CANV_UITweener::Begin<CANV_TweenAlpha>(*object, 0.05f);
  fade->from = 1;
  fade->to = 0.25f;
  driver.steps(5, 0.02);
  EXPECT_FLOAT_EQ(image->color().a, 0.25f);
  auto fadeText = CANV_UITweener::Begin<CANV_TweenAlpha>(*label, 0.05f);
  fadeText->from = 0;
  fadeText->to = 0.5f;
  driver.steps(5, 0.02);
  EXPECT_FLOAT_EQ(text->color().a, 0.5f);
}

TEST_F(CanvasTweenerTest, PopOpenAndCloseCurvesAtChosenFactors) {
  std::vector<float> open;
  for (float f : {0.0f, 0.8f, 1.0f}) open.push_back(platform::tween::PopOpenScale(f, 0.8f));
  EXPECT_NEAR(open[0], 0, 1e-6f);
  EXPECT_NEAR(open[1], 1.0667f, 1e-4f);
  EXPECT_NEAR(open[2], 1, 1e-6f);
  EXPECT_NEAR(platform::tween::PopCloseScale(0.2f, 0.2f), 1.0667f, 1e-4f);
  EXPECT_NEAR(platform::tween::PopCloseScale(1.0f, 0.2f), 0, 1e-6f);
  EXPECT_EQ(platform::tween::PopCloseScale(0.8f, 0.8f), 0.0f);  // never negative
  EXPECT_NEAR(platform::tween::PopOpenScale(0.3f, 0.5f), 0.3f, 1e-6f);  // no curve: straight
  EXPECT_NEAR(platform::tween::PopCloseScale(0.3f, 0.5f), 0.7f, 1e-6f);
}

TEST_F(CanvasTweenerTest, PopCloseEndsTheObjectATenthOfASecondAfterItsLastStep) {
  support::LogCapture log;
  CANV_TweenFunc::DelDaskAnim(*object, 0.1f, 0.5f);
  EXPECT_TRUE(log.Contains("has no curve"));
  driver.steps(7, 0.02);
  EXPECT_EQ(object->transform()->localScale(), (Vector3{0, 0, 1}));
  EXPECT_TRUE(object->IsAlive());
  driver.steps(6, 0.02);
  EXPECT_FALSE(object->IsAlive());
}

TEST_F(CanvasTweenerTest, DeviceToolsSlideAPanelThroughTheCanvasTween) {
  RegisterUiClasses(platform::ClassRegistry::Global());
  const auto rect = object->AddComponent<platform::RectTransform>();
  WGTools::MoveYPanel(rect.get(), {10, -200}, {30, 0}, 0.1f);
  EXPECT_EQ(rect->anchoredPosition(), (platform::Vector2{10, -200}));
  driver.step(0.02);
  EXPECT_EQ(rect->anchoredPosition().x, 30);  // the other axis jumps on the first step
  EXPECT_LT(rect->anchoredPosition().y, 0);
  driver.steps(8, 0.02);
  EXPECT_EQ(rect->anchoredPosition(), (platform::Vector2{30, 0}));
  WGTools::MoveXPanel(rect.get(), {-100, 5}, {0, 7}, 0.1f);
  driver.steps(8, 0.02);
  EXPECT_EQ(rect->anchoredPosition(), (platform::Vector2{0, 7}));
  WGTools::MoveYPanel(nullptr, {}, {}, 1);  // nothing to move

  const auto button = GameObject::Create("Button");
  const auto image = GameObject::Create("Image");
  image->transform()->SetParent(button->transform());
  const auto imageGraphic = image->AddComponent<platform::Image>();
  const auto text = GameObject::Create("Text");
  text->transform()->SetParent(button->transform());
  const auto textGraphic = text->AddComponent<platform::Text>();
  WGTools::changeButtUI(button->transform(), false, {1, 0, 0, 1});
  EXPECT_FALSE(image->activeSelf());
  EXPECT_EQ(textGraphic->color(), (platform::Color{1, 0, 0, 1}));
  WGTools::changeButtUI(button->transform(), {0, 1, 0, 1});
  EXPECT_EQ(imageGraphic->color(), (platform::Color{0, 1, 0, 1}));
  EXPECT_EQ(textGraphic->color(), (platform::Color{0, 1, 0, 1}));
}

}  // namespace
