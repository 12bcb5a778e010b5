#pragma once

#include "platform/engine/Component.h"

namespace platform {

// Settings shared by an object and everything under it: the alpha the
// graphics are drawn with (multiplied down nested groups), whether its
// controls take input, and whether its graphics count for ray casts. A group
// that ignores its parent groups starts the product afresh.
class CanvasGroup : public Behaviour {
  PLATFORM_CLASS("Engine.CanvasGroup")

 public:
  CanvasGroup() = default;
  CanvasGroup(const CanvasGroup& other) = default;

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The product of the enabled groups' alphas over the object and its parents.
  static float AlphaOf(const GameObject& object);
  // False when an enabled group over the object is not interactable (or blocks no ray casts).
  static bool InteractableOf(const GameObject& object);
  static bool BlocksRaycastsOf(const GameObject& object);
};

}  // namespace platform
