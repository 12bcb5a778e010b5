#pragma once

#include "platform/engine/Component.h"
#include "platform/tween/TweenCycle.h"

// The canvas tweeners' clock on real time, so they run while the game's time
// scale is changed: whole-millisecond deltas, at most one second per step.
class CANV_IgnoreTimeScale : public platform::GameBehaviour {
  PLATFORM_CLASS("CANV_IgnoreTimeScale")

 public:
  CANV_IgnoreTimeScale() = default;
  CANV_IgnoreTimeScale(const CANV_IgnoreTimeScale&) = default;

  float realTime() const { return clock_.mRt; }
  float realTimeDelta() const { return clock_.mTimeDelta; }

  // Measures from the moment of enabling.
  void OnEnable() override;
  // One measurement; call once per step.
  float UpdateRealTimeDelta();

 protected:
  platform::tween::RealTimeDelta& clock() { return clock_; }
  const platform::tween::RealTimeDelta& clock() const { return clock_; }

 private:
  platform::tween::RealTimeDelta clock_;
};
