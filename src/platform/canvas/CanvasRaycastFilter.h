#pragma once

#include "platform/engine/Math.h"

namespace platform {

class Camera;

// A component that narrows where the graphics of its object (and of the
// objects under it) count as hit: the ray casters ask every such component
// on a graphic's object and its parents, and a graphic is hit only where all
// of them say yes.
class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) = 0;
};

}  // namespace platform
