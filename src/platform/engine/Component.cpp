/*
 * Forwards component calls to the owning game object and to the current engine's World. Without an
 * owner the getters fall back to a default, and without an engine the coroutine calls do nothing.
 * The cast helper at the end fills the per-class offset cache that ComponentCast reads.
 */
#include "platform/engine/Component.h"

#include "platform/engine/ComponentCast.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace platform {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const { return gameObject_ ? gameObject_->name() : Object::name(); }

const std::string& Component::tag() const {
  static const std::string untagged = "Untagged";
  return gameObject_ ? gameObject_->tag() : untagged;
}

void Behaviour::SetEnabled(bool enabled) {
  Engine* engine = Engine::Current();
  if (engine && gameObject() && !gameObject()->isTemplate()) {
    engine->world().SetEnabled(*this, enabled);
  } else {
    // Templates and unattached behaviours just keep the flag, which the copy constructor carries
    // into clones.
    enabled_ = enabled;
  }
}

int GameBehaviour::StartCoroutine(Routine routine) {
  Engine* engine = Engine::Current();
  if (!engine) return 0;
  return engine->world().StartRoutine(*this, std::move(routine), engine->time());
}

void GameBehaviour::StopCoroutine(int id) {
  if (Engine* engine = Engine::Current()) engine->world().StopRoutine(*this, id);
}

void GameBehaviour::UseHooks(std::uint32_t hooks) {
  if (hooks == usedHooks_) return;
  usedHooks_ = hooks;
  Engine* engine = Engine::Current();
  if (engine && gameObject() && !gameObject()->isTemplate()) engine->world().Refresh(*this);
}

void GameBehaviour::StopAllCoroutines() {
  if (Engine* engine = Engine::Current()) engine->world().StopRoutines(*this);
}

namespace detail {

std::ptrdiff_t CastOffsetSlowly(const Component& component, const std::type_info& to,
                                const void* (*find)(const Component&)) {
  const void* found = find(component);
  // A failed cast is recorded as kNoCast, so asking again for an interface the class lacks skips
  // the dynamic_cast too.
  const std::ptrdiff_t offset =
      found != nullptr ? static_cast<const char*>(found) - reinterpret_cast<const char*>(&component) : kNoCast;
  const ComponentType* type = component.typeIfAttached();
  // An object of a subclass may lay out its bases differently, so its offset must not enter this
  // type's cache.
  if (type != nullptr && type->exactType == &typeid(component)) type->casts.emplace_back(&to, offset);
  return offset;
}

}  // namespace detail

}  // namespace platform
