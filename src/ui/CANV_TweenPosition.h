#pragma once

#include <memory>

#include "platform/engine/Math.h"
#include "ui/CANV_UITweener.h"

// Moves its object's local position from `from` to `to`.
class CANV_TweenPosition : public CANV_UITweener {
  PLATFORM_CLASS("CANV_TweenPosition")

 public:
  CANV_TweenPosition() { plainSample_ = true; }
  CANV_TweenPosition(const CANV_TweenPosition&) = default;

  platform::Vector3 from;
  platform::Vector3 to;

  // From the current local position to `pos`; a duration of 0 or less puts
  // it there at once and leaves the tweener disabled.
  static std::shared_ptr<CANV_TweenPosition> Begin(platform::GameObject& go, float duration, platform::Vector3 pos);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};
