#include "ui/TweenFunc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "support/ScriptFixture.h"
#include "ui/FixedTweenFunc.h"
#include "ui/HidePanel.h"

namespace {

using platform::GameObject;

class TweenFuncTest : public scripttest::ScriptFixture {
 protected:
  float Scale(const GameObject& go) { return go.transform()->localScale().x; }
};

// The pop curves at chosen factors (duration 1 s, frames of 0.1 s of real time).
TEST_F(TweenFuncTest, PopCurvesPeakAtHalfXAndEndAtTheirEnds) {
  struct Case {
    const char* what;
    bool open;
    float halfX;
    std::vector<std::pair<int, float>> frames;  // frame number, scale after it
  };
  const Case cases[] = {
      {"open 0.8 overshoots and settles", true, 0.8f, {{2, 0.4667f}, {8, 1.0667f}, {12, 1}}},
      {"open 1.2 grows without passing full size", true, 1.2f, {{5, 0.6786f}, {9, 0.9643f}, {12, 1}}},
      {"close 0.2 swells, then shrinks to nothing", false, 0.2f, {{2, 1.0667f}, {6, 0.8f}, {10, 0}}},
      {"close 0.8 never goes negative", false, 0.8f, {{3, 0.35f}, {6, 0}, {8, 0}, {10, 0}}},
  };
  for (const Case& c : cases) {
    auto panel = GameObject::Create("panel");
    if (c.open) {
      TweenFunc::OpenDaskAnimation(panel.get(), 1, c.halfX);
    } else {
      TweenFunc::CloseUI(panel.get(), 1, c.halfX);
    }
    int frame = 0;
    for (const auto& [at, scale] : c.frames) {
      while (frame < at) {
        frames.step(0.1);
        ++frame;
      }
      ASSERT_TRUE(panel->IsAlive()) << c.what;
      EXPECT_NEAR(Scale(*panel), scale, 2e-3f) << c.what << " at frame " << at;
      EXPECT_GE(Scale(*panel), 0) << c.what;
    }
    if (!c.open) {
      frames.step(0.05);
      EXPECT_TRUE(panel->IsAlive()) << "gone only 0.1 s after the end";
      frames.steps(4, 0.05);
      EXPECT_FALSE(panel->IsAlive()) << c.what;
    }
  }
}

TEST_F(TweenFuncTest, AHalfXWithoutACurveScalesLinearlyWithAWarning) {
  auto panel = GameObject::Create("panel");
  TweenFunc::OpenDaskAnimation(panel.get(), 1, 0.5f);
  EXPECT_TRUE(log.Contains("HalfX 0.500000 has no pop curve; scaling linearly"));
  frames.steps(4, 0.1);
  EXPECT_NEAR(Scale(*panel), 0.4f, 1e-3f);
  TweenFunc::CloseUI(panel.get(), 1, 0.5f);
  frames.steps(4, 0.1);
  EXPECT_NEAR(Scale(*panel), 0.6f, 1e-3f);
}

TEST_F(TweenFuncTest, BeginRestartsTheOneTweenOfTheObjectAndScriptsPassFunctions) {
  auto go = GameObject::Create("go");
  std::vector<float> first;
  TweenFunc::Begin(go.get(), 1, TweenFunc::UpdateFunc([&](float f, bool) { first.push_back(f); }));
  frames.steps(3, 0.1);
  std::vector<std::pair<float, bool>> second;
  auto again = TweenFunc::Begin(go.get(), 0.2f, TweenFunc::UpdateFunc([&](float f, bool done) { second.push_back({f, done}); }));
  EXPECT_EQ(go->GetComponents<TweenFunc>().size(), 1u);
  EXPECT_FLOAT_EQ(again->tweenFactor(), 0);
  const auto firstCount = first.size();
  frames.steps(4, 0.1);
  EXPECT_EQ(first.size(), firstCount) << "the callback was replaced";
  ASSERT_FALSE(second.empty());
  EXPECT_FLOAT_EQ(second.back().first, 1);
  EXPECT_TRUE(second.back().second);

  StartEnv();
  API::env()->Set("go", platform::Value(std::static_pointer_cast<platform::HostObject>(go)));
  Run(R"(
    seen = ""
    TweenFunc.lua_Begin(go, 0.2, function(f, done) if done then seen = seen .. "done" .. f end end))");
  frames.steps(4, 0.1);
  EXPECT_EQ(API::env()->Get("seen").ToString(), "done1.0");
}

// Duration 0.5 s at the 0.02 s physics step: factors 0.04, 0.08, ... and a final 1.
TEST_F(TweenFuncTest, FixedTweensStepWithPhysicsAndEndAtExactlyOne) {
  platform::Time::SetFixedDeltaTime(0.02);
  auto go = GameObject::Create("fixed");
  std::vector<std::pair<float, bool>> calls;
  const auto record = FixedTweenFunc::UpdateFunc([&](float f, bool done) { calls.push_back({f, done}); });
  auto tween = FixedTweenFunc::BeginFixedAnim(go.get(), 0.5f, record);
  frames.steps(30, 0.02);
  ASSERT_EQ(calls.size(), 25u);
  EXPECT_NEAR(calls[0].first, 0.04f, 1e-5f);
  EXPECT_NEAR(calls[1].first, 0.08f, 1e-5f);
  EXPECT_EQ(calls.back(), (std::pair<float, bool>{1, true}));
  EXPECT_FALSE(tween->enabled());

  // A restart before the end runs from its beginning.
  calls.clear();
  FixedTweenFunc::BeginFixedAnim(go.get(), 0.5f, record);
  frames.steps(5, 0.02);
  FixedTweenFunc::BeginFixedAnim(go.get(), 0.5f, record);
  frames.step(0.02);
  EXPECT_NEAR(calls.back().first, 0.04f, 1e-5f);

  // Without a callback it only sums time.
  FixedTweenFunc::BeginFixedAnim(go.get(), 0.1f, nullptr);
  frames.steps(20, 0.02);
  EXPECT_TRUE(tween->mStartFixedAnim);
  EXPECT_NEAR(tween->mDelta, 0.4f, 1e-4f);
}

// The atlas toolkit's click, sent by name, removes the configured panel.
TEST_F(TweenFuncTest, HidePanelRemovesItsPanelOnClick) {
  auto panel = GameObject::Create("panel");
  auto button = GameObject::Create("close");
  button->AddComponent<HidePanel>()->hidePanel = panel;
  EXPECT_TRUE(button->SendMessage("OnClick"));
  frames.step(0.05);
  EXPECT_TRUE(panel->IsAlive());
  frames.steps(2, 0.05);
  EXPECT_FALSE(panel->IsAlive());
}

}  // namespace
