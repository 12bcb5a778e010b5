#pragma once

#include "platform/engine/Component.h"

namespace platform {

class GameObject;

// Sizes a layout group gives the object it sits on; a negative value is
// unset (the object's content decides: a text's or an image's preferred
// size, a nested group's). An ignored element keeps its own place and size.
class LayoutElement : public Behaviour {
  PLATFORM_CLASS("Engine.UI.LayoutElement")

 public:
  LayoutElement() = default;
  LayoutElement(const LayoutElement& other) = default;

  bool ignoreLayout = false;
  float minWidth = -1;
  float minHeight = -1;
  float preferredWidth = -1;
  float preferredHeight = -1;
  float flexibleWidth = -1;
  float flexibleHeight = -1;

  struct Sizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
  };
  // What an object asks of a layout along an axis (0: width, 1: height).
  static Sizes Of(const GameObject& object, int axis);
};

}  // namespace platform
