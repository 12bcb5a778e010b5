#include "platform/tween/Tweener.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Messages.h"
#include "platform/engine/Time.h"

namespace platform {

float Tweener::UpdateRealTimeDelta() {
  mRt = static_cast<float>(Time::realtimeSinceStartup());
  if (!mTimeStarted) {
    mTimeStart = mRt;
    mTimeDelta = 0;
    mTimeStarted = true;
    return 0;
  }
  mActual += std::max(0.0f, mRt - mTimeStart);
  // Whole milliseconds, halves to even; the rest carries to the next step.
  mTimeDelta = std::nearbyint(mActual * 1000) / 1000;
  mActual -= mTimeDelta;
  if (mTimeDelta > 1) mTimeDelta = 1;  // a stall's excess is dropped
  mTimeStart = mRt;
  return mTimeDelta;
}

void Tweener::OnEnable() {
  mTimeStarted = true;
  mTimeDelta = 0;
  mTimeStart = static_cast<float>(Time::realtimeSinceStartup());
}

void Tweener::OnDisable() { mStarted = false; }

float Tweener::amountPerDelta() {
  if (duration != mDuration) {
    mDuration = duration;
    mAmountPerDelta = duration > 0 ? std::fabs(1 / duration) : 1000;
  }
  return mAmountPerDelta;
}

void Tweener::Restart(float newDuration) {
  mStarted = false;
  duration = newDuration;
  mFactor = 0;
  mAmountPerDelta = std::fabs(amountPerDelta());
  style = Style::Once;
  animationCurve = nullptr;
  onFinished = nullptr;
  eventReceiver = nullptr;
  callWhenFinished.clear();
  SetEnabled(true);
}

void Tweener::Step() {
  const float delta = ignoreTimeScale ? UpdateRealTimeDelta() : static_cast<float>(Time::deltaTime());
  const float time = ignoreTimeScale ? mRt : static_cast<float>(Time::time());
  if (!mStarted) {
    mStarted = true;
    mStartTime = time + delay;
  }
  if (time < mStartTime) return;
  mFactor += amountPerDelta() * delta;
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
    Sample(mFactor, true);
    if (onFinished) onFinished(this);
    if (eventReceiver && eventReceiver->IsAlive() && !callWhenFinished.empty()) {
      const Value self(std::static_pointer_cast<HostObject>(shared_from_this()));
      Messages::Send(*eventReceiver, callWhenFinished, std::span<const Value>(&self, 1),
                     SendMessageOptions::DontRequireReceiver);
    }
    if ((mFactor == 1 && mAmountPerDelta > 0) || (mFactor == 0 && mAmountPerDelta < 0)) SetEnabled(false);
    return;
  }
  Sample(mFactor, false);
}

float Tweener::Bounce(float x) {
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

float Tweener::Ease(Method method, bool steeper, float v) {
  constexpr float pi = std::numbers::pi_v<float>;
  switch (method) {
    case Method::Linear:
      return v;
    case Method::EaseIn:
      return steeper ? v * v : 1 - std::sin(pi / 2 * (1 - v));
    case Method::EaseOut:
      return steeper ? 1 - (1 - v) * (1 - v) : std::sin(pi / 2 * v);
    case Method::EaseInOut:
      if (steeper) {
        float w = 2 * v - 1;
        const float sign = w >= 0 ? 1.0f : -1.0f;
        w = 1 - std::fabs(w);
        return 0.5f + 0.5f * sign * (1 - w * w);
      }
      return v - std::sin(2 * pi * v) / (2 * pi);
    case Method::BounceIn:
      return Bounce(v);
    case Method::BounceOut:
      return 1 - Bounce(1 - v);
  }
  return v;
}

void Tweener::Sample(float factor, bool isFinished) {
  float v = Ease(method, steeperCurves, std::clamp(factor, 0.0f, 1.0f));
  if (animationCurve) v = animationCurve(v);
  OnUpdate(v, isFinished);
}

void Tweener::Play(bool forward) {
  mAmountPerDelta = std::fabs(amountPerDelta());
  if (!forward) mAmountPerDelta = -mAmountPerDelta;
  SetEnabled(true);
  Step();
}

void Tweener::Reset() {
  mStarted = false;
  mFactor = mAmountPerDelta < 0 ? 1.0f : 0.0f;
  Sample(mFactor, false);
}

void Tweener::Toggle() {
  mAmountPerDelta = mFactor > 0 ? -amountPerDelta() : std::fabs(amountPerDelta());
  SetEnabled(true);
}

}  // namespace platform
