// The facade's ray casts and pointer tests.

#include "platform/canvas/Canvas.h"
#include "platform/canvas/GraphicRaycaster.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/physics/Physics.h"
#include "script/API.h"

bool API::Raycast(const platform::Ray& ray, platform::RaycastHit* hit) { return platform::Physics::Raycast(ray, hit); }

bool API::Raycast(const platform::Ray& ray, platform::RaycastHit* hit, float distance, int layerMask) {
  return platform::Physics::Raycast(ray, hit, distance, layerMask);
}

bool API::IsPointerOverUIObject() {
  return !platform::GraphicRaycaster::RaycastAll(platform::Input::mousePosition()).empty();
}

bool API::IsPointerOverUIObject(const platform::Canvas* canvas, float x, float y) {
  if (canvas == nullptr || !canvas->IsAlive() || canvas->gameObject() == nullptr) return false;
  const auto caster = canvas->gameObject()->GetComponent<platform::GraphicRaycaster>();
  return caster && !caster->Raycast({x, y}).empty();
}
