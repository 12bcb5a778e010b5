#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"

namespace platform {

namespace {

float Along(Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

Vector3 Normalized(Vector3 v) {
  const float length = v.Magnitude();
  return length > 0 ? v / length : Vector3{};
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void Collider::OnEnable() { Physics::Join(*this); }

void Collider::OnDisable() { Physics::Leave(*this); }

std::optional<RayHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
  const Transform* frame = transform();
  if (frame == nullptr) return std::nullopt;
  const Vector3 scale = frame->lossyScale();
  if (scale.x == 0 || scale.y == 0 || scale.z == 0) return std::nullopt;  // flat: nothing to enter

  // The transform is affine, so a point at distance t along the world ray is
  // the point at parameter t along the ray mapped into local space.
  const Vector3 origin = frame->InverseTransformPoint(ray.origin);
  const Vector3 direction = frame->InverseTransformPoint(ray.origin + ray.direction) - origin;
  const Vector3 low = center_ - Vector3{std::fabs(size_.x), std::fabs(size_.y), std::fabs(size_.z)} * 0.5f;
  const Vector3 high = center_ + Vector3{std::fabs(size_.x), std::fabs(size_.y), std::fabs(size_.z)} * 0.5f;

  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const float o = Along(origin, axis);
    const float d = Along(direction, axis);
    const float lo = Along(low, axis);
    const float hi = Along(high, axis);
    if (d == 0) {
      if (o < lo || o > hi) return std::nullopt;
      continue;
    }
    float near = (lo - o) / d;
    float far = (hi - o) / d;
    float sign = -1;  // entering through the low face looks along -axis
    if (near > far) {
      std::swap(near, far);
      sign = 1;
    }
    if (near > enter) {
      enter = near;
      enterAxis = axis;
      enterSign = sign;
    }
    leave = std::min(leave, far);
    if (enter > leave) return std::nullopt;
  }
  // Starting inside (or on the surface, facing out) is no hit.
  if (enterAxis < 0 || enter < 0 || enter > maxDistance) return std::nullopt;

  // Normals map with the inverse transpose of the local-to-world map.
  const Vector3 base = frame->InverseTransformPoint(Vector3{});
  const Vector3 columns[3] = {frame->InverseTransformPoint(Vector3{1, 0, 0}) - base,
                              frame->InverseTransformPoint(Vector3{0, 1, 0}) - base,
                              frame->InverseTransformPoint(Vector3{0, 0, 1}) - base};
  Vector3 localNormal;
  (enterAxis == 0 ? localNormal.x : enterAxis == 1 ? localNormal.y : localNormal.z) = enterSign;
  const Vector3 normal = Normalized({Vector3::Dot(columns[0], localNormal), Vector3::Dot(columns[1], localNormal),
                                     Vector3::Dot(columns[2], localNormal)});
  RayHit hit{ray.origin + ray.direction * enter, normal, enter};
  if (!Finite(hit.point) || !Finite(hit.normal)) return std::nullopt;
  return hit;
}

std::optional<RayHit> SphereCollider::Raycast(const Ray& ray, float maxDistance) const {
  const Transform* frame = transform();
  if (frame == nullptr) return std::nullopt;
  const Vector3 scale = frame->lossyScale();
  const float radius =
      std::fabs(radius_) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  if (radius <= 0) return std::nullopt;
  const Vector3 centre = frame->TransformPoint(center_);
  const Vector3 toOrigin = ray.origin - centre;
  const float c = Vector3::Dot(toOrigin, toOrigin) - radius * radius;
  if (c <= 0) return std::nullopt;  // starts inside or on the sphere
  const float b = Vector3::Dot(toOrigin, ray.direction);
  if (b >= 0) return std::nullopt;  // pointing away
  const float discriminant = b * b - c;
  if (discriminant < 0) return std::nullopt;
  const float distance = -b - std::sqrt(discriminant);
  if (distance < 0 || distance > maxDistance) return std::nullopt;
  const Vector3 point = ray.origin + ray.direction * distance;
  RayHit hit{point, Normalized(point - centre), distance};
  if (!Finite(hit.point) || !Finite(hit.normal)) return std::nullopt;
  return hit;
}

}  // namespace platform
