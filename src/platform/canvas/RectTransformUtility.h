#pragma once

#include "platform/engine/Math.h"

namespace platform {

class Camera;
class RectTransform;

// Conversions between screen points and canvas rectangles.
class RectTransformUtility {
 public:
  // The point of the rectangle's plane under `screenPoint` (pixels from the
  // bottom-left corner), in the rectangle's local space, in `localPoint`.
  // With no camera (a screen-overlay canvas) a screen point is a world point
  // seen straight along +z; with one, the point is where the camera's ray
  // meets the plane. False, leaving `localPoint` as it was, when the ray
  // runs parallel to the plane.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                 Vector2& localPoint);
};

}  // namespace platform
