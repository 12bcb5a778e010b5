/*
 * Gives scene objects their identity and forwards requests to destroy or keep them to the current
 * engine's world. The world is looked up on every request, so without a current engine these
 * requests do nothing.
 */
#include "platform/engine/Object.h"

#include <atomic>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace platform {
namespace {

int NextInstanceId() {
  // Ids start at 1 and need only be distinct, so the atomic add can be relaxed.
  static std::atomic<int> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

World* CurrentWorld() {
  Engine* engine = Engine::Current();
  return engine ? &engine->world() : nullptr;
}

}  // namespace

Object::Object() : instanceId_(NextInstanceId()) {}
// The base enable_shared_from_this starts fresh, so the copy doesn't share the original's
// ownership; the destruction flags take their false defaults.
Object::Object(const Object& other)
    : HostObject(other), enable_shared_from_this(), name_(other.name_), instanceId_(NextInstanceId()) {}

std::string Object::ToString() const { return name_ + " (" + std::string(ClassName()) + ")"; }

void Object::Destroy(Object* object) {
  if (!object) return;
  if (World* world = CurrentWorld()) world->RequestDestroy(*object);
}

void Object::DestroyImmediate(Object* object) {
  if (!object) return;
  if (World* world = CurrentWorld()) world->DestroyNow(*object);
}

void Object::DontDestroyOnLoad(Object* object) {
  World* world = CurrentWorld();
  if (!object || !world || !object->IsAlive()) return;
  if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
    world->MarkKept(*gameObject);
  } else if (auto* component = dynamic_cast<Component*>(object)) {
    if (component->gameObject()) world->MarkKept(*component->gameObject());
  }
}

}  // namespace platform
