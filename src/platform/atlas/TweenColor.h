#pragma once

#include <memory>

#include "platform/atlas/UITweener.h"
#include "platform/engine/Math.h"

namespace platform {

// Turns its object's widget's colour from `from` to `to`.
class TweenColor : public UITweener {
  PLATFORM_CLASS("Atlas.TweenColor")

 public:
  TweenColor() { plainSample_ = true; }
  TweenColor(const TweenColor&) = default;

  Color from{1, 1, 1, 1};
  Color to{1, 1, 1, 1};

  // Begin, then from the widget's colour to `color`; a duration of 0 or less
  // sets it at once and leaves the tweener disabled.
  static std::shared_ptr<TweenColor> Begin(GameObject& go, float duration, Color color);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace platform
