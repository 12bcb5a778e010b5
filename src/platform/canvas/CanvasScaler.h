#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

// Sets the scale factor of the canvas on its object every frame (and when
// asked): 1 at a constant pixel size; with the screen's size, the screen
// over the reference resolution, matched on width (0), height (1) or a
// blend of the two in logarithmic space (2^lerp(log2 w-ratio, log2 h-ratio, match)).
class CanvasScaler : public GameBehaviour {
  PLATFORM_CLASS("Engine.UI.CanvasScaler")

 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };

  CanvasScaler() = default;
  CanvasScaler(const CanvasScaler& other) = default;

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;  // at a constant pixel size
  Vector2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;

  // The factor for the current screen.
  float ScaleFactorNow() const;
  void Apply();
  void OnEnable() override { Apply(); }
  void Update() override { Apply(); }
};

}  // namespace platform
