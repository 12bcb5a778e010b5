#pragma once

#include <memory>

#include "platform/atlas/UITweener.h"

namespace platform {

// Fades its object's widget (or, without one, its panel) from `from` to `to`.
class TweenAlpha : public UITweener {
  PLATFORM_CLASS("Atlas.TweenAlpha")

 public:
  TweenAlpha() { plainSample_ = true; }
  TweenAlpha(const TweenAlpha&) = default;

  float from = 1;
  float to = 1;

  // The alpha shown now: the widget's, else the panel's, else 1.
  float alpha() const;
  void set_alpha(float value);

  // Begin, then from the current alpha to `alpha`; a duration of 0 or less
  // sets it at once and leaves the tweener disabled.
  static std::shared_ptr<TweenAlpha> Begin(GameObject& go, float duration, float alpha);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace platform
