#pragma once

#include "platform/engine/Component.h"
#include "platform/tween/TweenCycle.h"

namespace platform {

// The atlas toolkit's clock that runs on real time, so its users go on while
// the game's time scale is changed: whole-millisecond deltas, at most one
// second per step.
class IgnoreTimeScale : public GameBehaviour {
  PLATFORM_CLASS("Atlas.IgnoreTimeScale")

 public:
  IgnoreTimeScale() = default;
  IgnoreTimeScale(const IgnoreTimeScale&) = default;

  float realTime() const { return clock_.mRt; }
  float realTimeDelta() const { return clock_.mTimeDelta; }

  // Measures from the moment of enabling.
  void OnEnable() override;

 protected:
  // One measurement; call once per step.
  float UpdateRealTimeDelta();
  tween::RealTimeDelta& clock() { return clock_; }
  const tween::RealTimeDelta& clock() const { return clock_; }

 private:
  tween::RealTimeDelta clock_;
};

}  // namespace platform
