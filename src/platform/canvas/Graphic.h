#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

class CanvasPainter;

// Something a canvas draws over its rectangle (an image, a text) in its
// colour. Pointer ray casts find it where its rectangle is, unless it is not
// a ray-cast target. It is drawn (Paint) only when something reads the
// screen; the plain graphic paints nothing.
class Graphic : public Behaviour {
  PLATFORM_CLASS("Engine.Graphic")

 public:
  Graphic() = default;
  Graphic(const Graphic& other) = default;

  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool target) { raycastTarget_ = target; }
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }

  // Draws the graphic through the painter, which knows where its rectangle
  // lies on the screen, the clip and the alpha of its groups.
  virtual void Paint(CanvasPainter& /*painter*/) const {}

 private:
  bool raycastTarget_ = true;
  Color color_{1, 1, 1, 1};
};

}  // namespace platform
