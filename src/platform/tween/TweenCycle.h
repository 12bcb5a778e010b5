#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>

#include "platform/tween/AnimationCurve.h"

namespace platform::tween {

// std::nearbyint in the default rounding mode (halves to the even one),
// without the library call: below 2^23 adding and taking away 2^23 leaves
// the nearest whole number, and from 2^23 on every float is whole already.
inline float RoundToWhole(float x) {
  constexpr float kWhole = 8388608.0f;
  if (!(std::abs(x) < kWhole)) return x;  // whole, infinite or not a number
  const float r = x >= 0 ? (x + kWhole) - kWhole : (x - kWhole) + kWhole;
  return std::copysign(r, x);  // -0.3 gives -0, as nearbyint does
}

// Real time handed out in whole milliseconds: the part below a millisecond is
// carried to the next measurement, and a measurement of more than a second
// gives one second (the rest is dropped), so a stalled frame does not jump.
struct RealTimeDelta {
  float mRt = 0;          // real time at the last measurement
  float mTimeStart = 0;   // real time of the previous measurement
  float mTimeDelta = 0;   // the last delta handed out
  float mActual = 0;      // measured time not yet handed out
  bool mTimeStarted = false;

  // What enabling does: measure from `now` on.
  void Enable(double now);
  // One measurement at `now`; the first one after a fresh start gives 0.
  float Update(double now) {
    mRt = static_cast<float>(now);
    if (!mTimeStarted) [[unlikely]] {
      mTimeStart = mRt;
      mTimeDelta = 0;
      mTimeStarted = true;
      return 0;
    }
    mActual += std::max(0.0f, mRt - mTimeStart);
    // Whole milliseconds, halves to the even one.
    mTimeDelta = RoundToWhole(mActual * 1000.0f) / 1000.0f;
    mActual -= mTimeDelta;
    if (mTimeDelta > 1) mTimeDelta = 1;
    mTimeStart = mRt;
    return mTimeDelta;
  }
};

// A pass compares and copies the four times as one block.
static_assert(offsetof(RealTimeDelta, mTimeStart) == offsetof(RealTimeDelta, mRt) + sizeof(float) &&
              offsetof(RealTimeDelta, mTimeDelta) == offsetof(RealTimeDelta, mRt) + 2 * sizeof(float) &&
              offsetof(RealTimeDelta, mActual) == offsetof(RealTimeDelta, mRt) + 3 * sizeof(float));

// The clocks a frame's step reads: real time, and the game's frame delta and
// time. A pass over many tweeners reads them once for all of them, and
// measures real time for each tweener's own clock through Measure: clocks in
// the same state (tweeners enabled together) measure alike, so the last
// measurement is remembered and handed to the next clock in that state.
class FrameClock {
 public:
  FrameClock(double real, float delta, float time) : realNow(real), gameDelta(delta), gameTime(time) {}
  // The current engine's clocks now (zeros when no engine runs).
  static FrameClock Read();

  const double realNow;
  const float gameDelta;
  const float gameTime;

  // clock.Update(realNow), taken from the last one when `clock` is in the
  // state the last measured clock was in.
  float Measure(RealTimeDelta& clock) {
    // The four times compared and written as two words each way: a clock
    // equal in all of them (and in being started) measures as the last one
    // did, and one that differs only in a time Update overwrites is merely
    // measured on its own.
    std::uint64_t times[2];
    std::memcpy(times, &clock.mRt, sizeof times);
    if (((times[0] ^ mBefore[0]) | (times[1] ^ mBefore[1])) == 0 && int{clock.mTimeStarted} == mStartedBefore)
        [[likely]] {
      // A measurement leaves the clock started from now, whatever it was.
      std::memcpy(&clock.mRt, mAfter, sizeof mAfter);
      clock.mTimeStarted = true;
      return clock.mTimeDelta;
    }
    std::memcpy(mBefore, times, sizeof times);
    mStartedBefore = clock.mTimeStarted;
    const float delta = clock.Update(realNow);
    std::memcpy(mAfter, &clock.mRt, sizeof mAfter);
    return delta;
  }

 private:
  // The last measured clock's times before and after (mRt, mTimeStart,
  // mTimeDelta, mActual as raw bits, so equal states give equal results to
  // the last bit), and whether it had started (-1 before the first, which
  // no clock matches).
  std::uint64_t mBefore[2] = {};
  std::uint64_t mAfter[2] = {};
  int mStartedBefore = -1;
};

// The factor cycle both UI toolkits' tweeners run: time turns into a factor
// in 0..1 (once, looping or back and forth), eased by one of six methods and
// an optional curve. The owner applies the results: it samples, reports the
// end of a once-style run and disables itself as told.
class TweenCycle {
 public:
  enum class Method { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, BounceIn = 4, BounceOut = 5 };
  enum class Style { Once = 0, Loop = 1, PingPong = 2 };

  // What one step asks of its owner.
  enum class Outcome { Waiting, Sample, Finish };
  struct Step {
    Outcome outcome = Outcome::Waiting;
    float factor = 0;
  };

  Method method = Method::Linear;
  Style style = Style::Once;
  std::optional<AnimationCurve> animationCurve = AnimationCurve::Linear01();
  float delay = 0;
  float duration = 1;
  bool steeperCurves = false;

  bool mStarted = false;
  float mStartTime = 0;
  // The duration mAmountPerDelta was worked out for; none at first, so a
  // first duration of 0 also moves a thousand per second (not one).
  float mDuration = std::numeric_limits<float>::quiet_NaN();
  float mAmountPerDelta = 1;
  float mFactor = 0;

  // The factor change per second for the current duration (1000 for a
  // duration of 0 or less); a new duration also sets the direction forward.
  float amountPerDelta() {
    if (mDuration != duration) [[unlikely]] {
      mDuration = duration;
      mAmountPerDelta = duration > 0 ? std::abs(1.0f / duration) : 1000.0f;
    }
    return mAmountPerDelta;
  }

  // One step of `delta` seconds at `time` (both on the owner's clock).
  Step Advance(float delta, float time) {
    if (!mStarted) [[unlikely]] {
      mStarted = true;
      mStartTime = time + delay;
    }
    if (time < mStartTime) return {};
    mFactor += amountPerDelta() * delta;
    if (mFactor >= 0 && mFactor <= 1) [[likely]] return {Outcome::Sample, mFactor};
    return Wrap();
  }
  // One frame's step: on the real-time clock when `ignoreTimeScale`, else on
  // the game's time and frame delta, as `now` read them.
  Step AdvanceFrame(RealTimeDelta& clock, bool ignoreTimeScale, FrameClock& now) {
    if (ignoreTimeScale) {
      const float delta = now.Measure(clock);
      return Advance(delta, clock.mRt);
    }
    return Advance(now.gameDelta, now.gameTime);
  }
  // The same, reading the clocks now.
  Step AdvanceFrame(RealTimeDelta& clock, bool ignoreTimeScale) {
    FrameClock now = FrameClock::Read();
    return AdvanceFrame(clock, ignoreTimeScale, now);
  }
  // After a Finish: whether the run ended in its direction of travel, so the
  // owner disables itself.
  bool EndedForward() const;
  // The factor clamped to 0..1, eased, then through the curve when set.
  float Ease(float factor) const {
    float v = std::clamp(factor, 0.0f, 1.0f);
    if (method == Method::EaseInOut && !steeperCurves) [[likely]] {
      v = GentleInOut(v);
    } else if (method != Method::Linear) {
      v = EaseOther(v);
    }
    return animationCurve ? animationCurve->Evaluate(v) : v;
  }
  // Whether Ease is the gentle in-out through the default curve, the most
  // common setting: EaseGentlyInOut then gives the same without reading the
  // cycle (a pass eases a batch of them in a tight loop).
  bool EasesGentlyInOut() const {
    return method == Method::EaseInOut && !steeperCurves && animationCurve && animationCurve->identity01();
  }
  static float EaseGentlyInOut(float factor) { return EaseGentlyInOutWithin(std::clamp(factor, 0.0f, 1.0f)); }
  // The same for a factor known to be in 0..1 (a sampled step's).
  static float EaseGentlyInOutWithin(float factor) { return std::clamp(GentleInOut(factor), 0.0f, 1.0f); }

  // A fresh once-style run over `seconds` with the default curve.
  void Restart(float seconds);
  // Forward or backward from where the factor is.
  void SetDirection(bool forward);
  // Reverses the direction (forward when the factor is 0).
  void Toggle();
  // Back to the start of the current direction; returns the factor to sample.
  float Reset();

  static float Bounce(float x);

 private:
  static float GentleInOut(float v) {
    constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
    return v - std::sin(kTwoPi * v) / kTwoPi;
  }
  // The factor past either end: wrapped (loop), turned back (back and forth)
  // or clamped and finished (once).
  Step Wrap();
  // The methods other than linear and the gentle in-out.
  float EaseOther(float v) const;
};

}  // namespace platform::tween
