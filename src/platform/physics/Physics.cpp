#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"

namespace platform {

namespace {

// The colliders that take part now, per engine, in the order they joined.
struct ColliderSet {
  std::vector<Handle<Collider>> members;
};

ColliderSet* Current() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? &engine->Service<ColliderSet>() : nullptr;
}

bool OnLayer(const Collider& collider, int layerMask) {
  const int layer = collider.gameObject() != nullptr ? collider.gameObject()->layer() : 0;
  if (layer < 0 || layer > 31) return false;
  return (static_cast<unsigned>(layerMask) >> layer & 1u) != 0;
}

struct Found {
  std::shared_ptr<Collider> collider;
  RayHit hit;
};

// Every hit, nearest first (ties in joining order).
std::vector<Found> Cast(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<Found> found;
  ColliderSet* set = Current();
  const float length = ray.direction.Magnitude();
  if (set == nullptr || !(length > 0) || !std::isfinite(length) || std::isnan(maxDistance) || maxDistance < 0) {
    return found;
  }
  const Ray unit{ray.origin, ray.direction / length};
  // A hit's handler may add or remove colliders: walk a copy.
  const std::vector<Handle<Collider>> members = set->members;
  for (const Handle<Collider>& member : members) {
    std::shared_ptr<Collider> collider = member.lock();
    if (!collider || !collider->isActiveAndEnabled() || !OnLayer(*collider, layerMask)) continue;
    if (std::optional<RayHit> hit = collider->Raycast(unit, maxDistance)) {
      found.push_back(Found{std::move(collider), *hit});
    }
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.hit.distance < b.hit.distance; });
  return found;
}

}  // namespace

Transform* RaycastHit::transform() const {
  const Collider* owner = collider_.get();
  return owner != nullptr ? owner->transform() : nullptr;
}

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int layerMask) {
  std::vector<Found> found = Cast(ray, maxDistance, layerMask);
  if (found.empty()) return false;
  if (hit != nullptr) {
    hit->collider_ = found.front().collider;
    hit->point_ = found.front().hit.point;
    hit->normal_ = found.front().hit.normal;
    hit->distance_ = found.front().hit.distance;
  }
  return true;
}

std::vector<std::shared_ptr<RaycastHit>> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<std::shared_ptr<RaycastHit>> hits;
  for (Found& found : Cast(ray, maxDistance, layerMask)) {
    auto hit = std::make_shared<RaycastHit>();
    hit->collider_ = std::move(found.collider);
    hit->point_ = found.hit.point;
    hit->normal_ = found.hit.normal;
    hit->distance_ = found.hit.distance;
    hits.push_back(std::move(hit));
  }
  return hits;
}

void Physics::Join(Collider& collider) {
  ColliderSet* set = Current();
  if (set == nullptr) return;
  auto self = std::dynamic_pointer_cast<Collider>(collider.shared_from_this());
  if (!self) return;
  std::erase_if(set->members, [](const Handle<Collider>& member) { return !member; });
  for (const Handle<Collider>& member : set->members) {
    if (member.get() == self.get()) return;
  }
  set->members.emplace_back(std::move(self));
}

void Physics::Leave(Collider& collider) {
  ColliderSet* set = Current();
  if (set == nullptr) return;
  std::erase_if(set->members, [&](const Handle<Collider>& member) { return !member || member.get() == &collider; });
}

}  // namespace platform
