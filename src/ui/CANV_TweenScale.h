#pragma once

#include <memory>

#include "platform/engine/Math.h"
#include "ui/CANV_UITweener.h"

// Scales its object's rect transform from `from` to `to`; an object without
// a rect transform is left alone.
class CANV_TweenScale : public CANV_UITweener {
  PLATFORM_CLASS("CANV_TweenScale")

 public:
  CANV_TweenScale() { plainSample_ = true; }
  CANV_TweenScale(const CANV_TweenScale&) = default;

  platform::Vector3 from{0, 0, 0};
  platform::Vector3 to{0, 0, 0};
  // Kept for templates; it changes nothing on a rect transform.
  bool updateTable = false;

  // From the current local scale to `scale`; a duration of 0 or less scales
  // at once and leaves the tweener disabled.
  static std::shared_ptr<CANV_TweenScale> Begin(platform::GameObject& go, float duration, platform::Vector3 scale);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};
