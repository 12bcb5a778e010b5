#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/HostObject.h"

namespace platform {

class Transform;

// What a ray cast found: the collider, where and how far. Host code and the
// scripts pass one in to be filled.
class RaycastHit final : public HostObject {
  PLATFORM_CLASS("Engine.RaycastHit")

 public:
  Collider* collider() const { return collider_.get(); }
  std::shared_ptr<Collider> colliderShared() const { return collider_.lock(); }
  // The collider's transform; null when there is no collider.
  Transform* transform() const;
  Vector3 point() const { return point_; }
  Vector3 normal() const { return normal_; }
  float distance() const { return distance_; }

 private:
  friend class Physics;
  Handle<Collider> collider_;
  Vector3 point_;
  Vector3 normal_;
  float distance_ = 0;
};

// Ray casts against the colliders of the current engine's scene. Colliders
// join while enabled on an active object; nothing is simulated. Main thread
// only.
class Physics {
 public:
  static constexpr int kIgnoreRaycastLayer = 2;
  // Every layer but "Ignore Raycast".
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
  static constexpr int kAllLayers = ~0;

  // Whether the ray hits a collider on a layer in `layerMask` within
  // `maxDistance`; the nearest hit fills `hit` when one is given (a miss
  // leaves it as it was). A zero direction hits nothing; the direction need
  // not be of unit length.
  static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = kDefaultRaycastLayers);

  // Every hit along the ray, nearest first.
  static std::vector<std::shared_ptr<RaycastHit>> RaycastAll(
      const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
      int layerMask = kDefaultRaycastLayers);

 private:
  friend class Collider;
  static void Join(Collider& collider);
  static void Leave(Collider& collider);
};

}  // namespace platform
