#include <string>

#include "platform/engine/ComponentClass.h"
#include "platform/engine/EngineClasses.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ValueBox.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

void RegisterPhysicsClasses(ClassRegistry& registry) {
  ClassBuilder<Collider>()
      .Base(std::string(kComponentClassName))
      .Property("enabled", &Collider::enabled, &Collider::SetEnabled)
      .Register(registry);
  ComponentClass<BoxCollider>()
      .Base("Engine.Collider")
      .Property("center", &BoxCollider::center, &BoxCollider::SetCenter)
      .Property("size", &BoxCollider::size, &BoxCollider::SetSize)
      .Register(registry);
  ComponentClass<SphereCollider>()
      .Base("Engine.Collider")
      .Property("center", &SphereCollider::center, &SphereCollider::SetCenter)
      .Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius)
      .Register(registry);
  ClassBuilder<RaycastHit>()
      .Constructor<>()
      .Property("collider", &RaycastHit::colliderShared)
      .Property("transform", [](const RaycastHit& h) -> std::shared_ptr<Transform> {
        Transform* t = h.transform();
        return t != nullptr ? std::static_pointer_cast<Transform>(t->shared_from_this()) : nullptr;
      })
      .Property("point", &RaycastHit::point)
      .Property("normal", &RaycastHit::normal)
      .Property("distance", &RaycastHit::distance)
      .Register(registry);
}

}  // namespace platform
