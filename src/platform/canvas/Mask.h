#pragma once

#include "platform/canvas/CanvasRaycastFilter.h"
#include "platform/engine/Component.h"

namespace platform {

// Clips what lies under its object to its object's rectangle, for drawing
// and for pointer ray casts. The object's own graphic is drawn only when
// showMaskGraphic is set.
class Mask : public Behaviour, public ICanvasRaycastFilter {
  PLATFORM_CLASS("Engine.UI.Mask")

 public:
  Mask() = default;
  Mask(const Mask& other) = default;

  bool showMaskGraphic = true;

  bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) override;
};

}  // namespace platform
