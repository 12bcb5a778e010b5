#pragma once

#include "ui/CANV_UITweener.h"

// Fades whichever of its object's image, raw image and text exist from
// `from` to `to`. Nothing in the client starts it; templates carry it.
class CANV_TweenAlpha : public CANV_UITweener {
  PLATFORM_CLASS("CANV_TweenAlpha")

 public:
  CANV_TweenAlpha() = default;
  CANV_TweenAlpha(const CANV_TweenAlpha&) = default;

  float from = 1;
  float to = 1;
  float mduration = 0;
  float malpha = 1;

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};
