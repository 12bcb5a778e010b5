/*
 * Drives tweens frame by frame and checks the samples they hand out. A recording subclass keeps
 * each factor and finished flag, so a test advances the shared frame driver and then reads back
 * the samples or the current factor. The cases cover the easing curves, the real-time clock behind
 * the steps, the three play styles, and delay and reset. Style and delay are set after the tween
 * is begun but before the driver steps, since the steps are what produce samples.
 */
#include "platform/tween/Tweener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "support/FrameDriver.h"

namespace platform {
namespace {

// Records every sample it is handed.
class Recorder : public Tweener {
  PLATFORM_CLASS("Test.TweenRecorder")

 public:
  struct Step {
    float factor;
    bool finished;
  };
  std::vector<Step> steps;
  void OnUpdate(float factor, bool isFinished) override { steps.push_back({factor, isFinished}); }
};

class TweenerTest : public ::testing::Test {
 protected:
  std::shared_ptr<Recorder> Start(float duration) {
    auto go = GameObject::Create("tween");
    return Tweener::Begin<Recorder>(*go, duration);
  }
  support::FrameDriver driver;
};

TEST_F(TweenerTest, EasingsMatchTheirReferenceValues) {
  using M = Tweener::Method;
  struct Case {
    M method;
    bool steeper;
    float in;
    float out;
  };
  // The expected values can be worked out by hand: 0.29289 is 1 - sin(45 degrees) and 0.70711 is
  // sin(45 degrees), while the steeper forms are quadratic, 0.5 * 0.5 = 0.25 and 1 - 0.25 = 0.75.
  const Case cases[] = {
      {M::Linear, false, 0.3f, 0.3f},        {M::EaseIn, false, 0.5f, 0.29289f},
      {M::EaseIn, true, 0.5f, 0.25f},        {M::EaseOut, false, 0.5f, 0.70711f},
      {M::EaseOut, true, 0.5f, 0.75f},       {M::EaseInOut, false, 0.5f, 0.5f},
      {M::EaseInOut, true, 0.5f, 0.5f},      {M::EaseInOut, true, 0.25f, 0.125f},
      {M::EaseInOut, false, 0.25f, 0.09085f}, {M::BounceIn, false, 1, 1},
      {M::BounceIn, false, 0.363636f, 1},    {M::BounceOut, false, 0, 0},
      {M::BounceOut, false, 0.5f, 0.234375f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Tweener::Ease(c.method, c.steeper, c.in), c.out, 1e-4f)
        << static_cast<int>(c.method) << " " << c.steeper << " " << c.in;
  }
}

TEST_F(TweenerTest, RealTimeDeltasAreWholeMillisecondsAndAStallCountsOneSecond) {
  auto tween = Start(100);
  // Running totals of 16.4, 32.8 and 49.2 ms round to 16, 33 and 49, whose differences are 16, 17
  // and 16.
  driver.steps(3, 0.0164);
  // 16, 17 and 16 ms (the remainders carry); a second step in one frame measures nothing.
  std::vector<int> deltas;
  float previous = 0;
  for (const auto& step : tween->steps) {
    // Factor times the 100 second duration times 1000 gives milliseconds, so a 16 ms step is a
    // factor change of 0.00016.
    const int ms = static_cast<int>(std::lround((step.factor - previous) * 100 * 1000));
    if (ms != 0) deltas.push_back(ms);
    previous = step.factor;
  }
  EXPECT_EQ(deltas, (std::vector<int>{16, 17, 16}));
  const float before = tween->tweenFactor();
  driver.advanceReal(5);
  driver.step(0.0);
  // At this duration the tolerance of 1e-5 is one millisecond.
  EXPECT_NEAR(tween->tweenFactor() - before, 0.01f, 1e-5f) << "one second of 100, the other four lost";
}

TEST_F(TweenerTest, OnceFinishesOnceAndLoopAndPingPongNeverDo) {
  auto once = Start(1);
  std::vector<std::string> order;
  once->onFinished = Tweener::OnFinished([&](Tweener* t) { order.push_back("finished@" + std::to_string(t->tweenFactor())); });
  // Twelve steps run past the one second duration, so a second callback would show up in the list.
  driver.steps(12, 0.1);
  ASSERT_FALSE(once->steps.empty());
  EXPECT_FLOAT_EQ(once->steps.back().factor, 1);
  EXPECT_TRUE(once->steps.back().finished);
  EXPECT_EQ(order, (std::vector<std::string>{"finished@1.000000"}));
  EXPECT_FALSE(once->enabled()) << "it disables itself";

  auto loop = Start(1);
  loop->style = Tweener::Style::Loop;
  driver.steps(23, 0.1);
  EXPECT_NEAR(loop->tweenFactor(), 0.3f, 1e-3f) << "2.3 passes";

  auto pingPong = Start(1);
  pingPong->style = Tweener::Style::PingPong;
  driver.steps(15, 0.1);
  EXPECT_NEAR(pingPong->tweenFactor(), 0.5f, 1e-3f) << "up to 1 and half way back";
  for (const auto& step : pingPong->steps) EXPECT_FALSE(step.finished);
}

TEST_F(TweenerTest, ADelayWaitsAndResetSamplesTheStartOfTheDirection) {
  auto tween = Start(1);
  tween->delay = 0.5f;
  tween->SetEnabled(false);
  tween->SetEnabled(true);  // re-enabled: the delay counts from its first step
  driver.steps(5, 0.1);
  // While the delay runs there are no samples at all, not samples with factor 0.
  EXPECT_TRUE(tween->steps.empty());
  driver.steps(3, 0.1);
  EXPECT_FALSE(tween->steps.empty());
  tween->Play(false);
  tween->Reset();
  EXPECT_FLOAT_EQ(tween->tweenFactor(), 1) << "playing backwards, reset goes to the far end";
}

}  // namespace
}  // namespace platform
