/*
 * Casts a ray through a screen point and meets it with the plane of a rectangle. Only the
 * transform's position and rotation define that plane; the rectangle's size plays no part, so
 * points outside its edges give a result too.
 */
#include "platform/canvas/RectTransformUtility.h"

#include <cmath>

#include "platform/canvas/RectTransform.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Transform.h"

namespace platform {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
  // Overlay: the ray starts in front of the screen and looks into it.
  const Ray ray = camera != nullptr ? camera->ScreenPointToRay(screenPoint)
                                    : Ray{{screenPoint.x, screenPoint.y, -100.0f}, {0, 0, 1}};
  const Transform* plane = rect.transform();
  const Vector3 normal = plane->rotation() * Vector3{0, 0, -1};
  const float facing = Vector3::Dot(ray.direction, normal);
  // This value is the divisor below, so a ray almost along the plane is turned away first.
  if (std::fabs(facing) < 1e-6f) return false;
  const float distance = Vector3::Dot(plane->position() - ray.origin, normal) / facing;
  const Vector3 local = plane->InverseTransformPoint(ray.origin + ray.direction * distance);
  localPoint = {local.x, local.y};
  return true;
}

}  // namespace platform
