#pragma once

#include <memory>

#include "platform/atlas/UITweener.h"
#include "platform/engine/Math.h"

namespace platform {

// Moves its object's local scale from `from` to `to`.
class TweenScale : public UITweener {
  PLATFORM_CLASS("Atlas.TweenScale")

 public:
  TweenScale() = default;
  TweenScale(const TweenScale&) = default;

  Vector3 from;
  Vector3 to;

  // Begin, then from the current local scale to `scale`; a duration of 0 or
  // less puts the object there at once and leaves the tweener disabled.
  static std::shared_ptr<TweenScale> Begin(GameObject& go, float duration, Vector3 scale);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace platform
