#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

// Where a ray met a collider, in world space.
struct RayHit {
  Vector3 point;
  Vector3 normal;   // unit length, facing the ray's origin side
  float distance = 0;
};

// A shape on a scene object that ray casts can hit. It takes part while it
// is enabled and its object is active in the hierarchy; the object's layer
// decides which layer masks see it. Shapes are given in the object's local
// space and follow its transform (position, rotation, scale up the chain).
class Collider : public Behaviour {
  PLATFORM_CLASS("Engine.Collider")

 public:
  void OnEnable() override;
  void OnDisable() override;

  // The first point where the ray enters the shape within maxDistance of its
  // origin. A ray that starts inside the shape does not hit it.
  virtual std::optional<RayHit> Raycast(const Ray& ray, float maxDistance) const = 0;

 protected:
  Collider() = default;
  Collider(const Collider& other) = default;
};

// A box: `size` along the local axes around `center`.
class BoxCollider final : public Collider {
  PLATFORM_CLASS("Engine.BoxCollider")

 public:
  BoxCollider() = default;
  BoxCollider(const BoxCollider& other) = default;

  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center) { center_ = center; }
  Vector3 size() const { return size_; }
  void SetSize(Vector3 size) { size_ = size; }

  std::optional<RayHit> Raycast(const Ray& ray, float maxDistance) const override;

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::One();
};

// A sphere of `radius` around `center`; the radius scales with the largest
// of the object's scale factors, so the shape stays a sphere.
class SphereCollider final : public Collider {
  PLATFORM_CLASS("Engine.SphereCollider")

 public:
  SphereCollider() = default;
  SphereCollider(const SphereCollider& other) = default;

  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center) { center_ = center; }
  float radius() const { return radius_; }
  void SetRadius(float radius) { radius_ = radius; }

  std::optional<RayHit> Raycast(const Ray& ray, float maxDistance) const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace platform
