#include "platform/tween/TweenCycle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Time.h"

namespace platform::tween {

FrameClock FrameClock::Read() {
  return {Time::realtimeSinceStartup(), static_cast<float>(Time::deltaTime()), static_cast<float>(Time::time())};
}

void RealTimeDelta::Enable(double now) {
  mTimeStarted = true;
  mTimeDelta = 0;
  mTimeStart = static_cast<float>(now);
}

TweenCycle::Step TweenCycle::Wrap() {
  if (style == Style::Loop) {
    if (mFactor > 1) mFactor -= std::floor(mFactor);
  } else if (style == Style::PingPong) {
    if (mFactor > 1) {
      mFactor = 1 - (mFactor - std::floor(mFactor));
      mAmountPerDelta = -mAmountPerDelta;
    } else if (mFactor < 0) {
      mFactor = -mFactor;
      mFactor -= std::floor(mFactor);
      mAmountPerDelta = -mAmountPerDelta;
    }
  }
  if (style == Style::Once && (mFactor > 1 || mFactor < 0)) {
    mFactor = std::clamp(mFactor, 0.0f, 1.0f);
    return {Outcome::Finish, mFactor};
  }
  return {Outcome::Sample, mFactor};
}

bool TweenCycle::EndedForward() const {
  return (mFactor == 1 && mAmountPerDelta > 0) || (mFactor == 0 && mAmountPerDelta < 0);
}

float TweenCycle::Bounce(float x) {
  if (x < 0.363636f) return 7.5625f * x * x;
  if (x < 0.727272f) {
    x -= 0.545454f;
    return 7.5625f * x * x + 0.75f;
  }
  if (x < 0.90909f) {
    x -= 0.818181f;
    return 7.5625f * x * x + 0.9375f;
  }
  x -= 0.9545454f;
  return 7.5625f * x * x + 0.984375f;
}

float TweenCycle::EaseOther(float v) const {
  constexpr float kPi = std::numbers::pi_v<float>;
  switch (method) {
    case Method::Linear:
      break;
    case Method::EaseIn:
      v = steeperCurves ? v * v : 1 - std::sin(0.5f * kPi * (1 - v));
      break;
    case Method::EaseOut:
      v = steeperCurves ? 1 - (1 - v) * (1 - v) : std::sin(0.5f * kPi * v);
      break;
    case Method::EaseInOut:
      if (steeperCurves) {
        float w = 2 * v - 1;
        const float sign = w >= 0 ? 1.0f : -1.0f;
        w = 1 - std::abs(w);
        v = 0.5f + 0.5f * sign * (1 - w * w);
      } else {
        v = v - std::sin(2 * kPi * v) / (2 * kPi);
      }
      break;
    case Method::BounceIn:
      v = Bounce(v);
      break;
    case Method::BounceOut:
      v = 1 - Bounce(1 - v);
      break;
  }
  return v;
}

void TweenCycle::Restart(float seconds) {
  mStarted = false;
  duration = seconds;
  mFactor = 0;
  mAmountPerDelta = std::abs(mAmountPerDelta);
  style = Style::Once;
  animationCurve = AnimationCurve::Linear01();
}

void TweenCycle::SetDirection(bool forward) {
  mAmountPerDelta = std::abs(amountPerDelta());
  if (!forward) mAmountPerDelta = -mAmountPerDelta;
}

void TweenCycle::Toggle() {
  if (mFactor > 0) {
    mAmountPerDelta = -amountPerDelta();
  } else {
    mAmountPerDelta = std::abs(amountPerDelta());
  }
}

float TweenCycle::Reset() {
  mStarted = false;
  mFactor = mAmountPerDelta < 0 ? 1.0f : 0.0f;
  return mFactor;
}

}  // namespace platform::tween
