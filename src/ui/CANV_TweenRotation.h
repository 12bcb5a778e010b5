#pragma once

#include <memory>

#include "platform/engine/Math.h"
#include "ui/CANV_UITweener.h"

// Turns its object's local rotation from the Euler angles `from` to `to`
// (degrees) along the shortest arc.
class CANV_TweenRotation : public CANV_UITweener {
  PLATFORM_CLASS("CANV_TweenRotation")

 public:
  CANV_TweenRotation() { plainSample_ = true; }
  CANV_TweenRotation(const CANV_TweenRotation&) = default;

  platform::Vector3 from;
  platform::Vector3 to;

  // From the current local rotation to `rot`; a duration of 0 or less turns
  // at once and leaves the tweener disabled.
  static std::shared_ptr<CANV_TweenRotation> Begin(platform::GameObject& go, float duration,
                                                   platform::Quaternion rot);

  // Spherical interpolation, t in 0..1.
  static platform::Quaternion Slerp(platform::Quaternion a, platform::Quaternion b, float t);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};
