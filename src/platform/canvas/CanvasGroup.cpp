/*
 * Works out the effective alpha, interactability and ray-cast blocking of an object from the
 * groups on it and its ancestors. The three queries share one upward walk and differ in what their
 * visitor gathers and when it ends the walk.
 */
#include "platform/canvas/CanvasGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace platform {
namespace {

// Visits the enabled groups from the object up, until one that ignores its parents.
template <class Visit>
void EachGroup(const GameObject& object, const Visit& visit) {
  for (const Transform* at = object.transform(); at != nullptr; at = at->parent()) {
    bool stop = false;
    for (const auto& group : at->gameObject()->GetComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      // A visitor returning false ends the walk at once. ignoreParentGroups waits until the
      // object's other groups have been visited.
      if (!visit(*group)) return;
      stop = stop || group->ignoreParentGroups;
    }
    if (stop) return;
  }
}

}  // namespace

float CanvasGroup::AlphaOf(const GameObject& object) {
  float alpha = 1;
  EachGroup(object, [&](const CanvasGroup& group) {
    alpha *= group.alpha;
    return true;
  });
  return alpha;
}

bool CanvasGroup::InteractableOf(const GameObject& object) {
  bool interactable = true;
  EachGroup(object, [&](const CanvasGroup& group) {
    // The first group that says no settles the answer. A group that says yes and ignores its
    // parents hides a no further up.
    interactable = group.interactable;
    return interactable;
  });
  return interactable;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject& object) {
  bool blocks = true;
  EachGroup(object, [&](const CanvasGroup& group) {
    blocks = group.blocksRaycasts;
    return blocks;
  });
  return blocks;
}

}  // namespace platform
