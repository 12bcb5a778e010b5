/*
 * Connects a tweener's public fields to the shared cycle: Sync copies the settings in, the cycle
 * turns time into a factor, and Sample eases it and passes it to OnUpdate. Methods that depend on
 * those settings call Sync first, since a field may have been changed directly since the last
 * call.
 */
#include "platform/tween/Tweener.h"

#include "platform/engine/Time.h"
#include "platform/tween/TweenerFrame.h"

namespace platform {

// The cycle itself is the one both toolkits' tweeners run (TweenCycle); this
// class only carries its settings as plain fields and applies the curve.

void Tweener::Sync() {
  cycle.method = method;
  cycle.style = style;
  cycle.delay = delay;
  cycle.duration = duration;
  cycle.steeperCurves = steeperCurves;
  cycle.animationCurve.reset();
}

void Tweener::OnEnable() { clock_.Enable(Time::realtimeSinceStartup()); }

void Tweener::OnDisable() { cycle.mStarted = false; }

float Tweener::amountPerDelta() {
  Sync();
  return cycle.amountPerDelta();
}

void Tweener::Restart(float newDuration) {
  Sync();
  cycle.Restart(newDuration);
  cycle.animationCurve.reset();
  // The field has to take the new value as well: the next Sync copies it into the cycle and would
  // otherwise bring the old duration back.
  duration = newDuration;
  style = Style::Once;
  animationCurve = nullptr;
  onFinished = nullptr;
  eventReceiver = nullptr;
  callWhenFinished.clear();
  SetEnabled(true);
}

void Tweener::Step() {
  Sync();
  tween::RunTweenerFrame(*this, clock_);
}

float Tweener::Bounce(float x) { return tween::TweenCycle::Bounce(x); }

float Tweener::Ease(Method method, bool steeper, float v) {
  tween::TweenCycle cycle;
  cycle.method = method;
  cycle.steeperCurves = steeper;
  cycle.animationCurve.reset();
  return cycle.Ease(v);
}

void Tweener::Sample(float factor, bool isFinished) {
  Sync();
  float v = cycle.Ease(factor);
  if (animationCurve) v = animationCurve(v);
  OnUpdate(v, isFinished);
}

void Tweener::Play(bool forward) {
  Sync();
  cycle.SetDirection(forward);
  SetEnabled(true);
  // Steps at once instead of waiting for the next Update, which Toggle leaves to the frame.
  Step();
}

void Tweener::Reset() {
  Sync();
  Sample(cycle.Reset(), false);
}

void Tweener::Toggle() {
  Sync();
  cycle.Toggle();
  SetEnabled(true);
}

}  // namespace platform
