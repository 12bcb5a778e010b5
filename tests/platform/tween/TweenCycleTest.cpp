/*
 * Pins the arithmetic beneath a tween: RealTimeDelta turns clock readings into frame deltas,
 * FrameClock measures many such clocks in one pass, and TweenCycle turns deltas into a factor from
 * 0 to 1. Advance moves mFactor by the delta times a signed rate, then wraps, reflects or finishes
 * according to style; Ease shapes a factor through method and then animationCurve. The shortcuts
 * are compared exactly with the plain path, so a change to one has to be made in the other.
 */
#include "platform/tween/TweenCycle.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/tween/AnimationCurve.h"

using platform::AnimationCurve;
using platform::tween::FrameClock;
using platform::tween::RealTimeDelta;
using platform::tween::TweenCycle;

namespace {

using Method = TweenCycle::Method;
using Outcome = TweenCycle::Outcome;

TEST(RealTimeDelta, WholeMillisecondsWithTheRestCarriedAndStallsCutToOneSecond) {
  RealTimeDelta clock;
  clock.Enable(10.0);
  std::vector<float> deltas;
  double now = 10.0;
  // Deltas are rounded to the nearest millisecond and the signed rest is kept: 16.4 gives 16 and
  // 0.4 over, 16.8 gives 17 and 0.2 owed, 16.2 gives 16.
  for (int i = 0; i < 3; ++i) deltas.push_back(clock.Update(now += 0.0164));
  ASSERT_EQ(deltas.size(), 3u);
  EXPECT_NEAR(deltas[0], 0.016f, 1e-6f);
  EXPECT_NEAR(deltas[1], 0.017f, 1e-6f);  // 0.4 + 0.4 ms carried over
  EXPECT_NEAR(deltas[2], 0.016f, 1e-6f);
  EXPECT_EQ(clock.Update(now += 5.0), 1.0f);  // a stall: the 4 s beyond are lost
  EXPECT_NEAR(clock.Update(now += 0.020), 0.020f, 1e-5f);

  RealTimeDelta fresh;  // never enabled: the first measurement only starts it
  EXPECT_EQ(fresh.Update(3.0), 0.0f);
  EXPECT_NEAR(fresh.Update(3.25), 0.25f, 1e-6f);
}

TEST(RealTimeDelta, RoundingToWholeIsTheLibrarysToTheLastBit) {
  // Halves go to the even neighbour in the default rounding mode, so 0.5 gives 0 while 1.5 and 2.5
  // both give 2. Comparing bits also tells -0 from 0, as for -0.3. Adding a half and cutting would
  // fail on 0.49999997, since that float sum rounds up to 1. From 8388608 on, floats have no
  // fraction left.
  const float cases[] = {0.0f,  -0.0f,    0.3f,       -0.3f,      0.5f,       1.5f,     2.5f,       -0.5f,
                         -1.5f, 16.4999f, 16.5f,      17.5f,      4194304.5f, 8388607.5f, 8388608.0f, 1e9f,
                         -1e9f, INFINITY, -INFINITY, 0.49999997f, 1e-30f};
  for (const float x : cases) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(platform::tween::RoundToWhole(x)),
              std::bit_cast<std::uint32_t>(std::nearbyint(x)))
        << x;
  }
  EXPECT_TRUE(std::isnan(platform::tween::RoundToWhole(NAN)));
}

// A pass hands a clock in the last measured clock's state that clock's
// outcome; any other state is measured afresh.
TEST(RealTimeDelta, APassMeasuresClocksInOneStateAlikeAndOthersOnTheirOwn) {
  RealTimeDelta started;
  started.Enable(1.0);
  RealTimeDelta fresh;
  RealTimeDelta carrying;
  carrying.Enable(1.0);
  carrying.Update(1.0164);  // 0.4 ms carried
  // Equal clocks stand both side by side and separated by others, so the pass is tried both when
  // it can reuse its last outcome and when the state has changed in between.
  const std::vector<RealTimeDelta> clocks = {started, started, fresh, carrying, started, carrying, fresh, fresh};
  for (const double now : {1.0333, 1.5, 9.0}) {
    std::vector<RealTimeDelta> alone = clocks;
    std::vector<RealTimeDelta> together = clocks;
    FrameClock pass(now, 0, 0);
    for (std::size_t i = 0; i < clocks.size(); ++i) {
      const float expected = alone[i].Update(now);
      EXPECT_EQ(pass.Measure(together[i]), expected) << i;
      // The whole state must match, not just the delta, because the next measurement builds on
      // what this one leaves behind.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(together[i].mActual), std::bit_cast<std::uint32_t>(alone[i].mActual));
      EXPECT_EQ(together[i].mRt, alone[i].mRt);
      EXPECT_EQ(together[i].mTimeStart, alone[i].mTimeStart);
      EXPECT_EQ(together[i].mTimeDelta, alone[i].mTimeDelta);
      EXPECT_EQ(together[i].mTimeStarted, alone[i].mTimeStarted);
    }
  }
}

// A pass eases the common setting without reading the cycle; it must be the
// same to the last bit, and other settings must not be taken for it.
TEST(TweenCycle, TheCommonInOutEaseIsRecognisedAndEasedAlike) {
  TweenCycle cycle;
  cycle.method = Method::EaseInOut;
  ASSERT_TRUE(cycle.EasesGentlyInOut());
  for (const float f : {-0.5f, 0.0f, 1e-7f, 0.001f, 0.25f, 0.5f, 0.7071f, 0.999f, 1.0f, 1.5f}) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(TweenCycle::EaseGentlyInOut(f)), std::bit_cast<std::uint32_t>(cycle.Ease(f)))
        << f;
    // The Within form is held to the result just for factors already in 0 to 1; the other form
    // must also cope with those outside.
    if (f >= 0 && f <= 1) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(TweenCycle::EaseGentlyInOutWithin(f)),
                std::bit_cast<std::uint32_t>(cycle.Ease(f)))
          << f;
    }
  }
  // Each variant departs from the recognised setting in one respect; even a missing curve counts
  // as different from the default one.
  TweenCycle steeper = cycle;
  steeper.steeperCurves = true;
  TweenCycle curved = cycle;
  curved.animationCurve = AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});
  TweenCycle bare = cycle;
  bare.animationCurve.reset();
  TweenCycle linear;
  for (const TweenCycle* other : {&steeper, &curved, &bare, &linear}) EXPECT_FALSE(other->EasesGentlyInOut());
}

struct EaseCase {
  Method method;
  bool steeper;
  float in;
  float out;
};

TEST(TweenCycle, EasingsAgainstReferenceValues) {
  const float kPi = 3.14159265f;
  // At 0.25 the plain in-out ease is t - sin(2 pi t) / (2 pi), and the sine is 1 there. The bounce
  // inputs 0.2, 0.6 and 0.8 fall in different arcs, and BounceOut mirrors them: 0.8 gives 1 minus
  // the bounce at 0.2.
  const EaseCase cases[] = {
      {Method::Linear, false, 0.25f, 0.25f},
      {Method::Linear, false, -0.5f, 0.0f},  // clamped to 0..1
      {Method::Linear, false, 1.5f, 1.0f},
      {Method::EaseIn, false, 0.5f, 1 - std::sin(kPi / 4)},
      {Method::EaseIn, true, 0.5f, 0.25f},
      {Method::EaseOut, false, 0.5f, std::sin(kPi / 4)},
      {Method::EaseOut, true, 0.5f, 0.75f},
      {Method::EaseInOut, false, 0.5f, 0.5f},
      {Method::EaseInOut, true, 0.5f, 0.5f},
      {Method::EaseInOut, false, 0.25f, 0.25f - 1 / (2 * kPi)},
      {Method::EaseInOut, true, 0.25f, 0.125f},
      {Method::EaseInOut, true, 0.75f, 0.875f},
      {Method::BounceIn, false, 1.0f, 1.0f},
      {Method::BounceIn, false, 0.2f, 7.5625f * 0.04f},
      {Method::BounceIn, false, 0.6f, 7.5625f * (0.6f - 0.545454f) * (0.6f - 0.545454f) + 0.75f},
      {Method::BounceIn, false, 0.8f, 7.5625f * (0.8f - 0.818181f) * (0.8f - 0.818181f) + 0.9375f},
      {Method::BounceOut, false, 0.0f, 0.0f},
      {Method::BounceOut, false, 0.8f, 1 - 7.5625f * 0.04f},
  };
  for (const EaseCase& c : cases) {
    TweenCycle cycle;
    cycle.method = c.method;
    cycle.steeperCurves = c.steeper;
    EXPECT_NEAR(cycle.Ease(c.in), c.out, 1e-5f) << static_cast<int>(c.method) << " steeper " << c.steeper << " at "
                                                << c.in;
  }
  // Continuous at the bounce's first joint.
  EXPECT_NEAR(TweenCycle::Bounce(0.363636f), 1.0f, 1e-5f);
  EXPECT_NEAR(TweenCycle::Bounce(0.3636359f), TweenCycle::Bounce(0.363636f), 1e-4f);
}

TEST(TweenCycle, CurveAppliesAfterTheEasingAndTheDefaultIsTheIdentity) {
  TweenCycle cycle;
  for (float v : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(cycle.Ease(v), v, 1e-6f);
  cycle.animationCurve = AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});  // flat at both ends: smoothstep
  // Smoothstep is 3v^2 - 2v^3, so 0.25 gives 0.1875 - 0.03125.
  EXPECT_NEAR(cycle.Ease(0.25f), 0.15625f, 1e-6f);
  cycle.method = Method::EaseIn;
  cycle.steeperCurves = true;  // 0.5 -> 0.25 -> smoothstep
  EXPECT_NEAR(cycle.Ease(0.5f), 0.15625f, 1e-6f);
  cycle.animationCurve.reset();
  EXPECT_NEAR(cycle.Ease(0.5f), 0.25f, 1e-6f);
}

TEST(TweenCycle, OnceForwardFinishesOnTheStepThatPassesOne) {
  TweenCycle cycle;
  cycle.duration = 0.5f;
  std::vector<TweenCycle::Step> steps;
  // Half a second means a rate of 2, so the steps reach 0.4, 0.8 and 1.2; the last is past 1 and
  // is cut to 1.
  for (int i = 0; i < 3; ++i) steps.push_back(cycle.Advance(0.2f, 0.2f * static_cast<float>(i)));
  EXPECT_EQ(steps[0].outcome, Outcome::Sample);
  EXPECT_NEAR(steps[0].factor, 0.4f, 1e-6f);
  EXPECT_EQ(steps[1].outcome, Outcome::Sample);
  EXPECT_EQ(steps[2].outcome, Outcome::Finish);
  EXPECT_EQ(steps[2].factor, 1.0f);
  EXPECT_TRUE(cycle.EndedForward());
}

TEST(TweenCycle, ZeroDurationMovesAThousandPerSecond) {
  TweenCycle cycle;
  cycle.duration = 0;
  EXPECT_EQ(cycle.amountPerDelta(), 1000.0f);
  const TweenCycle::Step exact = cycle.Advance(0.001f, 0);
  EXPECT_EQ(exact.outcome, Outcome::Sample);  // exactly 1 is sampled, not finished
  EXPECT_NEAR(exact.factor, 1.0f, 1e-6f);
  EXPECT_EQ(cycle.Advance(0.001f, 0.001f).outcome, Outcome::Finish);
}

TEST(TweenCycle, DelayWaitsFromTheFirstStep) {
  TweenCycle cycle;
  cycle.delay = 0.5f;
  EXPECT_EQ(cycle.Advance(0.1f, 2.0f).outcome, Outcome::Waiting);  // starts at 2.5
  EXPECT_EQ(cycle.Advance(0.1f, 2.4f).outcome, Outcome::Waiting);
  EXPECT_EQ(cycle.mFactor, 0.0f);
  // The start moment itself counts as started. The waiting deltas were dropped, so the factor is
  // just this delta at the default rate of 1.
  const TweenCycle::Step first = cycle.Advance(0.1f, 2.5f);
  EXPECT_EQ(first.outcome, Outcome::Sample);
  EXPECT_NEAR(first.factor, 0.1f, 1e-6f);
}

TEST(TweenCycle, LoopKeepsTheFractionAndPingPongTurnsAtBothEnds) {
  TweenCycle loop;
  loop.style = TweenCycle::Style::Loop;
  for (int i = 0; i < 23; ++i) EXPECT_EQ(loop.Advance(0.1f, 0).outcome, Outcome::Sample);
  // 23 steps of 0.1 make 2.3, and two whole rounds drop away. The tolerance leaves room for the
  // rounding that the steps add up.
  EXPECT_NEAR(loop.mFactor, 0.3f, 1e-4f);

  TweenCycle pingPong;
  pingPong.style = TweenCycle::Style::PingPong;
  std::vector<float> factors;
  for (int i = 0; i < 8; ++i) {
    const TweenCycle::Step step = pingPong.Advance(0.3f, 0);
    EXPECT_EQ(step.outcome, Outcome::Sample);  // never finishes
    factors.push_back(step.factor);
  }
  // What passes an end is reflected, not lost: 0.9 + 0.3 is 1.2 and becomes 0.8, and 0.2 - 0.3 is
  // -0.1 and becomes 0.1.
  const float expected[] = {0.3f, 0.6f, 0.9f, 0.8f, 0.5f, 0.2f, 0.1f, 0.4f};
  for (std::size_t i = 0; i < factors.size(); ++i) EXPECT_NEAR(factors[i], expected[i], 1e-5f) << i;
}

TEST(TweenCycle, DirectionToggleResetAndRestart) {
  TweenCycle cycle;
  cycle.duration = 2;
  cycle.SetDirection(false);
  EXPECT_EQ(cycle.mAmountPerDelta, -0.5f);
  EXPECT_EQ(cycle.Reset(), 1.0f);  // backwards starts at 1
  EXPECT_EQ(cycle.Advance(0.5f, 0).outcome, Outcome::Sample);
  EXPECT_NEAR(cycle.mFactor, 0.75f, 1e-6f);
  cycle.Toggle();  // factor above 0: turn round
  EXPECT_EQ(cycle.mAmountPerDelta, 0.5f);
  cycle.mFactor = 0;
  cycle.mAmountPerDelta = -0.5f;
  cycle.Toggle();  // at 0: forward
  EXPECT_EQ(cycle.mAmountPerDelta, 0.5f);

  cycle.style = TweenCycle::Style::PingPong;
  cycle.animationCurve.reset();
  // A cycle running backwards from part way, with no curve and another style, gives Restart
  // something to undo in each field.
  cycle.mAmountPerDelta = -0.5f;
  cycle.mFactor = 0.6f;
  cycle.Restart(4);
  EXPECT_EQ(cycle.style, TweenCycle::Style::Once);
  EXPECT_EQ(cycle.mFactor, 0.0f);
  EXPECT_TRUE(cycle.animationCurve.has_value());
  EXPECT_EQ(cycle.amountPerDelta(), 0.25f);  // a new duration: forward at 1/4 per second
}

TEST(TweenCycle, BackwardOnceFinishesAtZero) {
  TweenCycle cycle;
  cycle.SetDirection(false);
  cycle.mFactor = 0.1f;
  // 0.1 - 0.2 falls below 0, the finishing end for a backward run, and is cut to 0.
  const TweenCycle::Step step = cycle.Advance(0.2f, 0);
  EXPECT_EQ(step.outcome, Outcome::Finish);
  EXPECT_EQ(step.factor, 0.0f);
  EXPECT_TRUE(cycle.EndedForward());  // ended in its direction of travel
}

}  // namespace
