#pragma once

#include "platform/engine/Component.h"

namespace platform {

// Something a canvas draws over its rectangle (an image, a text). Headless:
// it draws nothing, but pointer ray casts find it where its rectangle is,
// unless it is not a ray-cast target.
class Graphic : public Behaviour {
  PLATFORM_CLASS("Engine.Graphic")

 public:
  Graphic() = default;
  Graphic(const Graphic& other) = default;

  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool target) { raycastTarget_ = target; }

 private:
  bool raycastTarget_ = true;
};

}  // namespace platform
