#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace platform::tween {

namespace {
// Frame times summed in floats fall a hair short of the whole.
constexpr float kEpsilon = 1e-5f;
}  // namespace

Tween::Tween(float duration)
    : duration_(std::max(0.0f, duration)), perSecond_(duration_ > 0 ? 1 / duration_ : 0), curve_(ResolveCurve(ease_)) {}

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  curve_ = ResolveCurve(ease);
  return *this;
}

Tween& Tween::SetTarget(std::shared_ptr<HostObject> target) {
  target_ = std::move(target);
  sceneTarget_ = dynamic_cast<const Object*>(target_.get());
  return *this;
}

bool Tween::TargetGone() const {
  if (sceneTarget_ != nullptr) return !sceneTarget_->Object::IsAlive();
  return target_ && !target_->IsAlive();
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = std::max(0.0f, seconds);
  if (!started_) delayLeft_ = delay_;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops < 0 ? -1 : std::max(1, loops);
  loopType_ = type;
  return *this;
}

float Tween::Total() const { return loops_ < 0 ? INFINITY : duration_ * static_cast<float>(loops_); }

void Tween::EnsureStarted() {
  if (started_) return;
  started_ = true;
  Startup();
}

void Tween::PlaceCycle() {
  if (duration_ <= 0) {
    cycle_ = loops_ > 0 ? loops_ - 1 : 0;
    cycleTime_ = 0;
    return;
  }
  // The position is never negative, so truncating is the floor.
  cycle_ = static_cast<int>(position_ / duration_);
  if (loops_ > 0) cycle_ = std::min(cycle_, loops_ - 1);
  cycleTime_ = position_ - static_cast<float>(cycle_) * duration_;
}

// A frame moves the position by less than a play as a rule: at most one
// step into the next (or back into the last) play; anything longer is placed
// anew.
inline void Tween::StepCycle(float dt) {
  cycleTime_ += dt;
  if (cycleTime_ >= duration_) {
    if (loops_ > 0 && cycle_ >= loops_ - 1) return;  // the last play: the end clamps it
    if (cycleTime_ >= 2 * duration_) return PlaceCycle();
    cycleTime_ -= duration_;
    ++cycle_;
  } else if (cycleTime_ < 0) {
    if (cycle_ == 0 || cycleTime_ < -duration_) return PlaceCycle();
    cycleTime_ += duration_;
    --cycle_;
  }
}

inline void Tween::Render() {
  int cycle = cycle_;
  float t = 1;
  if (duration_ > 0) t = std::clamp(cycleTime_ * perSecond_, 0.0f, 1.0f);
  if (loopType_ == LoopType::Yoyo && cycle % 2 == 1) t = 1 - t;
  Apply(EvaluateWith(ease_, curve_, t), loopType_ == LoopType::Incremental ? cycle : 0);
}

void Tween::Finish() {
  completed_ = true;
  playing_ = false;
  ++completions_;
  if (autoKill_) Deactivate();
  if (!onComplete_) return;
  // The callback may replace itself or kill this tween: call a copy.
  const std::function<void()> call = onComplete_;
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error(std::string("tween completion failed: ") + e.what());
  } catch (...) {
    Log::Error("tween completion failed");
  }
}

void Tween::Advance(float dt) {
  if (!active_ || !playing_) return;
  if (TargetGone()) {
    Deactivate();
    return;
  }
  if (!backwards_) {
    if (delayLeft_ > 0) {
      delayLeft_ -= dt;
      if (delayLeft_ > kEpsilon) return;
      dt = std::max(0.0f, -delayLeft_);
      delayLeft_ = 0;
    }
    EnsureStarted();
    position_ += dt;
    if (position_ >= Total() - kEpsilon) {
      position_ = Total();
      PlaceCycle();
      Render();
      Finish();
      return;
    }
    StepCycle(dt);
  } else {
    EnsureStarted();
    position_ -= dt;
    if (position_ <= kEpsilon) {
      position_ = 0;
      playing_ = false;
      PlaceCycle();
    } else {
      StepCycle(-dt);
    }
  }
  Render();
}

bool Tween::Play() {
  if (!active_ || playing_) return false;
  playing_ = true;
  return true;
}

bool Tween::Pause() {
  if (!active_ || !playing_) return false;
  playing_ = false;
  return true;
}

bool Tween::TogglePause() {
  if (!active_) return false;
  playing_ = !playing_;
  return true;
}

bool Tween::PlayForward() {
  if (!active_ || (playing_ && !backwards_)) return false;
  backwards_ = false;
  playing_ = true;
  return true;
}

bool Tween::PlayBackwards() {
  if (!active_ || (playing_ && backwards_)) return false;
  backwards_ = true;
  playing_ = true;
  return true;
}

bool Tween::Flip() {
  if (!active_) return false;
  backwards_ = !backwards_;
  return true;
}

bool Tween::Restart(bool includeDelay) {
  if (!active_) return false;
  backwards_ = false;
  completed_ = false;
  playing_ = true;
  position_ = 0;
  PlaceCycle();
  if (started_) Render();
  if (includeDelay && delay_ > 0) {
    // The start value stays as first read; only the wait comes back.
    delayLeft_ = delay_;
  }
  return true;
}

bool Tween::Rewind(bool includeDelay) {
  if (!active_) return false;
  backwards_ = false;
  completed_ = false;
  playing_ = false;
  position_ = 0;
  PlaceCycle();
  if (started_) Render();
  if (includeDelay && delay_ > 0) {
    delayLeft_ = delay_;
  }
  return true;
}

bool Tween::Complete() {
  if (!active_ || loops_ < 0) return false;
  EnsureStarted();
  delayLeft_ = 0;
  position_ = Total();
  PlaceCycle();
  Render();
  Finish();
  return true;
}

bool Tween::Kill(bool complete) {
  if (!active_) return false;
  if (complete) Complete();
  Deactivate();
  return true;
}

bool Tween::Goto(float seconds, bool andPlay) {
  if (!active_) return false;
  EnsureStarted();
  delayLeft_ = 0;
  position_ = std::clamp(seconds, 0.0f, Total());
  PlaceCycle();
  Render();
  if (loops_ > 0 && position_ >= Total() - kEpsilon) {
    Finish();
    return true;
  }
  completed_ = false;
  playing_ = andPlay;
  return true;
}

}  // namespace platform::tween
