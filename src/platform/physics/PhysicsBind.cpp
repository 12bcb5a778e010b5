#include <string>
#include <utility>

#include "platform/engine/ComponentClass.h"
#include "platform/engine/EngineClasses.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/HeldTable.h"

namespace platform {

namespace {

// Vectors cross as records {x = .., y = .., z = ..}.
Value VectorValue(Vector3 v) {
  ValueDict record;
  record.Set("x", Value(v.x));
  record.Set("y", Value(v.y));
  record.Set("z", Value(v.z));
  return Value(std::move(record));
}

Vector3 VectorFrom(const Value& value) {
  const auto record = HostForm(value).AsDict();
  if (!record) throw ScriptError("a vector {x, y, z} is required");
  return {static_cast<float>(record->Get("x").AsDouble()), static_cast<float>(record->Get("y").AsDouble()),
          static_cast<float>(record->Get("z").AsDouble())};
}

}  // namespace

void RegisterPhysicsClasses(ClassRegistry& registry) {
  ClassBuilder<Collider>()
      .Base(std::string(kComponentClassName))
      .Property("enabled", &Collider::enabled, &Collider::SetEnabled)
      .Register(registry);
  ComponentClass<BoxCollider>()
      .Base("Engine.Collider")
      .Property("center", [](const BoxCollider& c) { return VectorValue(c.center()); },
                [](BoxCollider& c, const Value& v) { c.SetCenter(VectorFrom(v)); })
      .Property("size", [](const BoxCollider& c) { return VectorValue(c.size()); },
                [](BoxCollider& c, const Value& v) { c.SetSize(VectorFrom(v)); })
      .Register(registry);
  ComponentClass<SphereCollider>()
      .Base("Engine.Collider")
      .Property("center", [](const SphereCollider& c) { return VectorValue(c.center()); },
                [](SphereCollider& c, const Value& v) { c.SetCenter(VectorFrom(v)); })
      .Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius)
      .Register(registry);
  ClassBuilder<RaycastHit>()
      .Constructor<>()
      .Property("collider", &RaycastHit::colliderShared)
      .Property("transform", [](const RaycastHit& h) -> std::shared_ptr<Transform> {
        Transform* t = h.transform();
        return t != nullptr ? std::static_pointer_cast<Transform>(t->shared_from_this()) : nullptr;
      })
      .Property("point", [](const RaycastHit& h) { return VectorValue(h.point()); })
      .Property("normal", [](const RaycastHit& h) { return VectorValue(h.normal()); })
      .Property("distance", &RaycastHit::distance)
      .Register(registry);
}

}  // namespace platform
