/*
 * Finds the objects under a screen point. Casters join a per-engine list when enabled and leave it
 * when disabled; RaycastAll asks each one in that list. Raycast picks the canvas's camera, lets
 * Collect walk the tree in drawing order while Hits tests each graphic, then reverses the result
 * so that the topmost object comes first.
 */
#include "platform/canvas/GraphicRaycaster.h"

#include <algorithm>
#include <memory>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/CanvasRaycastFilter.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/PointerInputModule.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace platform {

namespace {

// The casters that count now, per engine, in the order they were enabled.
struct Casters {
  std::vector<Handle<GraphicRaycaster>> members;
};

// Null without a current engine; callers then act as if there were no casters.
Casters* Current() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? &engine->Service<Casters>() : nullptr;
}

// Every filter on the object and its parents lets the point through, and no
// group over it stops ray casts.
bool Filtered(const GameObject& object, Vector2 screenPoint, const Camera* camera) {
  if (!CanvasGroup::BlocksRaycastsOf(object)) return false;
  // The walk starts at the object itself and goes up to the root, so a filter on a distant parent
  // can reject the point too.
  for (const Transform* at = object.transform(); at != nullptr; at = at->parent()) {
    for (const auto& component : at->gameObject()->components()) {
      auto* filter = dynamic_cast<ICanvasRaycastFilter*>(component.get());
      if (filter == nullptr || !component->IsAlive()) continue;
      const auto* behaviour = dynamic_cast<const Behaviour*>(component.get());
      // A disabled filter has no say, while one that is not a behaviour counts as long as it is
      // alive.
      if (behaviour != nullptr && !behaviour->isActiveAndEnabled()) continue;
      if (!filter->IsRaycastLocationValid(screenPoint, camera)) return false;
    }
  }
  return true;
}

bool Hits(const Graphic& graphic, Vector2 screenPoint, const Camera* camera) {
  if (!graphic.IsAlive() || !graphic.isActiveAndEnabled() || !graphic.raycastTarget()) return false;
  const GameObject* owner = graphic.gameObject();
  const auto rect = owner != nullptr ? owner->GetComponent<RectTransform>() : nullptr;
  if (!rect) return false;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint, camera, local)) return false;
  // The rectangle is tested first, so the walk up the parents runs only for graphics under the
  // point.
  return rect->rect().Contains(local) && Filtered(*owner, screenPoint, camera);
}

// Depth first, in drawing order: a parent before its children, siblings in order.
void Collect(Transform& at, Vector2 screenPoint, const Camera* camera, std::vector<GameObject*>& hits) {
  GameObject* object = at.gameObject();
  // An inactive object ends the walk for its whole subtree.
  if (object == nullptr || !object->activeInHierarchy()) return;
  for (const auto& graphic : object->GetComponents<Graphic>()) {
    if (Hits(*graphic, screenPoint, camera)) {
      hits.push_back(object);
      // An object is listed once, however many of its graphics are hit.
      break;
    }
  }
  // Children are visited even when the parent was missed, since they may lie outside its
  // rectangle.
  for (Transform* child : at.children()) Collect(*child, screenPoint, camera, hits);
}

}  // namespace

void GraphicRaycaster::OnEnable() {
  Casters* casters = Current();
  if (casters == nullptr) return;
  PointerInputModule::Activate();
  auto self = std::dynamic_pointer_cast<GraphicRaycaster>(shared_from_this());
  std::erase_if(casters->members, [](const Handle<GraphicRaycaster>& member) { return !member; });
  for (const auto& member : casters->members) {
    // Already listed: it keeps its place, so the caster is not asked twice.
    if (member.get() == self.get()) return;
  }
  casters->members.emplace_back(std::move(self));
}

void GraphicRaycaster::OnDisable() {
  if (Casters* casters = Current()) {
    std::erase_if(casters->members,
                  [this](const Handle<GraphicRaycaster>& member) { return !member || member.get() == this; });
  }
}

std::vector<GameObject*> GraphicRaycaster::Raycast(Vector2 screenPoint) const {
  std::vector<GameObject*> hits;
  if (!IsAlive() || !isActiveAndEnabled() || gameObject() == nullptr) return hits;
  const auto canvas = gameObject()->GetComponent<Canvas>();
  if (!canvas || !canvas->isActiveAndEnabled()) return hits;
  // A null camera stands for an overlay canvas.
  const Camera* camera = canvas->renderMode() == RenderMode::ScreenSpaceOverlay ? nullptr : canvas->worldCamera();
  Collect(*transform(), screenPoint, camera, hits);
  // A panel with children A and B, all hit, was collected as panel, A, B and is returned as B, A,
  // panel.
  std::reverse(hits.begin(), hits.end());
  return hits;
}

std::vector<GameObject*> GraphicRaycaster::RaycastAll(Vector2 screenPoint) {
  std::vector<GameObject*> hits;
  Casters* casters = Current();
  if (casters == nullptr) return hits;
  // Iterates over a copy, because filters run during the cast and may switch casters on or off,
  // which changes the list.
  const std::vector<Handle<GraphicRaycaster>> members = casters->members;
  for (const auto& member : members) {
    if (const GraphicRaycaster* caster = member.get()) {
      const std::vector<GameObject*> found = caster->Raycast(screenPoint);
      // Topmost first holds within one caster's hits only; between casters the order of enabling
      // decides.
      hits.insert(hits.end(), found.begin(), found.end());
    }
  }
  return hits;
}

}  // namespace platform
