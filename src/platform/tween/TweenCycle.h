#pragma once

#include <limits>
#include <optional>

#include "platform/tween/AnimationCurve.h"

namespace platform::tween {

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
  float Update(double now);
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
  float amountPerDelta();

  // One step of `delta` seconds at `time` (both on the owner's clock).
  Step Advance(float delta, float time);
  // One frame's step: on the real-time clock when `ignoreTimeScale`, else on
  // the game's time and frame delta.
  Step AdvanceFrame(RealTimeDelta& clock, bool ignoreTimeScale);
  // After a Finish: whether the run ended in its direction of travel, so the
  // owner disables itself.
  bool EndedForward() const;
  // The factor clamped to 0..1, eased, then through the curve when set.
  float Ease(float factor) const;

  // A fresh once-style run over `seconds` with the default curve.
  void Restart(float seconds);
  // Forward or backward from where the factor is.
  void SetDirection(bool forward);
  // Reverses the direction (forward when the factor is 0).
  void Toggle();
  // Back to the start of the current direction; returns the factor to sample.
  float Reset();

  static float Bounce(float x);
};

}  // namespace platform::tween
