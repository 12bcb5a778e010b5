#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

class GameObject;

// The pointer ray caster of a canvas: which of the canvas's graphics lie
// under a screen point. It sits on the canvas's object and counts while it
// is enabled there; the event system asks every such caster. A graphic is
// hit when it is a ray-cast target, enabled, on an object active in the
// hierarchy under the canvas, and the point falls inside its rectangle as
// seen through the canvas's camera (none for an overlay canvas). Main
// thread only.
class GraphicRaycaster : public Behaviour {
  PLATFORM_CLASS("Engine.GraphicRaycaster")

 public:
  GraphicRaycaster() = default;
  GraphicRaycaster(const GraphicRaycaster& other) = default;

  void OnEnable() override;
  void OnDisable() override;

  // The objects of the graphics hit at `screenPoint` (pixels from the
  // bottom-left corner), the one drawn last (on top) first. Nothing when
  // the caster is off or has no canvas.
  std::vector<GameObject*> Raycast(Vector2 screenPoint) const;

  // What every enabled caster of the current scene hits at the point, in the
  // order the casters were enabled.
  static std::vector<GameObject*> RaycastAll(Vector2 screenPoint);
};

}  // namespace platform
