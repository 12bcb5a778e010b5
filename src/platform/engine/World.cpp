#include "platform/engine/World.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/runtime/ClassRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace platform {

// Hooks are user code: whatever one throws is logged and the frame goes on.
#define PLATFORM_GUARDED_HOOK(who, hook, call)                                                      \
  do {                                                                                              \
    try {                                                                                           \
      call;                                                                                         \
    } catch (const std::exception& error) {                                                         \
      LogHookFailure(who, hook, error.what());                                                      \
    } catch (...) {                                                                                 \
      LogHookFailure(who, hook, "unknown exception");                                               \
    }                                                                                               \
  } while (false)

namespace {

void LogHookFailure(const Object& who, const char* hook, const char* what) {
  Log::Error(std::string(what) + "\n  at " + std::string(who.ClassName()) + "." + hook + " (" + who.name() + ")");
}

GameObject* OwnerOf(const Component& component) { return component.gameObject(); }

}  // namespace

World::~World() {
  DestroyAll(false);
  for (auto& task : tasks_) task->cancelled = true;
  Compact();
}

void World::Adopt(const std::shared_ptr<GameObject>& object) { objects_.push_back(object); }

void World::Attach(GameObject& object, const std::shared_ptr<Component>& component, const ComponentType& type) {
  component->gameObject_ = std::static_pointer_cast<GameObject>(object.shared_from_this());
  component->type_ = &type;
  ClassRegistry::Global().NoteComponent(type.className, type);
  object.components_.push_back(component);
  if (object.isTemplate_) return;

  if (auto* behaviour = dynamic_cast<GameBehaviour*>(component.get())) {
    behaviours_.push_back(behaviour);
    if (type.hooks & kHookUpdate) updates_.push_back(behaviour);
    if (type.hooks & kHookLateUpdate) lateUpdates_.push_back(behaviour);
    if (type.hooks & kHookFixedUpdate) fixedUpdates_.push_back(behaviour);
    pendingStart_.push_back(behaviour);
  }
  if (object.activeInHierarchy_) {
    Awaken(*component);
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) Enliven(*behaviour);
  }
}

void World::Awaken(Component& component) {
  if (component.awoken_ || !component.IsAlive()) return;
  component.awoken_ = true;
  PLATFORM_GUARDED_HOOK(component, "Awake", component.Awake());
}

void World::Enliven(Behaviour& behaviour) {
  GameObject* owner = OwnerOf(behaviour);
  if (behaviour.live_ || !behaviour.enabled_ || !behaviour.awoken_ || !behaviour.IsAlive() || !owner ||
      !owner->activeInHierarchy_) {
    return;
  }
  behaviour.live_ = true;
  PLATFORM_GUARDED_HOOK(behaviour, "OnEnable", behaviour.OnEnable());
}

void World::Deaden(Behaviour& behaviour) {
  if (!behaviour.live_) return;
  behaviour.live_ = false;
  PLATFORM_GUARDED_HOOK(behaviour, "OnDisable", behaviour.OnDisable());
}

void World::SetActive(GameObject& object, bool active) {
  if (object.activeSelf_ == active) return;
  object.activeSelf_ = active;
  if (object.isTemplate_) return;
  Reparented(object);
}

void World::Reparented(GameObject& object) {
  if (object.isTemplate_) return;
  Transform* parent = object.transform_->parent();
  const bool parentActive = !parent || parent->gameObject()->activeInHierarchy_;
  const bool shouldBeActive = object.activeSelf_ && parentActive;
  if (shouldBeActive == object.activeInHierarchy_) return;
  if (shouldBeActive) {
    Activate(object);
  } else {
    Deactivate(object);
  }
}

void World::Activate(GameObject& object) {
  object.activeInHierarchy_ = true;
  const auto components = object.components_;  // hooks may add components
  for (const auto& component : components) {
    if (!object.activeInHierarchy_) return;  // a hook switched it off again
    Awaken(*component);
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) Enliven(*behaviour);
  }
  const auto children = object.transform_->children_;
  for (Transform* child : children) {
    GameObject& childObject = *child->gameObject();
    if (childObject.activeSelf_ && !childObject.activeInHierarchy_ && object.activeInHierarchy_) Activate(childObject);
  }
}

void World::Deactivate(GameObject& object) {
  object.activeInHierarchy_ = false;
  const auto components = object.components_;
  for (const auto& component : components) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) {
      Deaden(*behaviour);
      // Routines stop with their object's activity, as a disabled behaviour's do not.
      if (auto* mono = dynamic_cast<GameBehaviour*>(behaviour)) StopRoutines(*mono);
    }
  }
  const auto children = object.transform_->children_;
  for (Transform* child : children) {
    GameObject& childObject = *child->gameObject();
    if (childObject.activeInHierarchy_) Deactivate(childObject);
  }
}

void World::SetEnabled(Behaviour& behaviour, bool enabled) {
  if (behaviour.enabled_ == enabled) return;
  behaviour.enabled_ = enabled;
  if (enabled) {
    Enliven(behaviour);
  } else {
    Deaden(behaviour);
  }
}

void World::MarkKept(GameObject& object) {
  object.transform_->root()->gameObject()->kept_ = true;
}

void World::RequestDestroy(Object& object) {
  if (!object.IsAlive() || object.destroyPending_) return;
  object.destroyPending_ = true;
  destroyQueue_.push_back(object.shared_from_this());
}

void World::DestroyNow(Object& object) {
  if (!object.IsAlive()) return;
  if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
    DestroyObject(*gameObject);
  } else if (auto* component = dynamic_cast<Component*>(&object)) {
    if (dynamic_cast<Transform*>(component)) {
      Log::Error("Can't destroy Transform component of '" + component->name() +
                 "'. If you want to destroy the game object, please call 'Destroy' on the game object instead.");
      object.destroyPending_ = false;
      return;
    }
    DestroyComponent(*component);
  }
}

void World::DestroyComponent(Component& component) {
  if (!component.IsAlive()) return;
  auto keep = component.shared_from_this();  // stays valid until Compact
  if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) Deaden(*behaviour);
  if (component.awoken_) PLATFORM_GUARDED_HOOK(component, "OnDestroy", component.OnDestroy());
  if (auto* mono = dynamic_cast<GameBehaviour*>(&component)) StopRoutines(*mono);
  component.destroyed_ = true;
  if (GameObject* owner = OwnerOf(component)) {
    auto& list = owner->components_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; }),
               list.end());
  }
  graveyard_.push_back(std::move(keep));
  dirty_ = true;
}

void World::DestroyObject(GameObject& object) {
  if (!object.IsAlive() || object.destroying_) return;
  object.destroying_ = true;
  auto keep = object.shared_from_this();
  const auto children = object.transform_->children_;
  for (Transform* child : children) DestroyObject(*child->gameObject());

  const auto components = object.components_;
  for (const auto& component : components) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) Deaden(*behaviour);
  }
  for (const auto& component : components) {
    if (component->awoken_ && component->IsAlive()) {
      PLATFORM_GUARDED_HOOK(*component, "OnDestroy", component->OnDestroy());
    }
    if (auto* mono = dynamic_cast<GameBehaviour*>(component.get())) StopRoutines(*mono);
  }
  Unlink(object);
  for (const auto& component : object.components_) {
    component->destroyed_ = true;
    graveyard_.push_back(component);
  }
  // Components keep their object's memory alive, not the other way round, so
  // nothing cycles once the object lets go of them.
  object.components_.clear();
  object.destroyed_ = true;
  object.activeInHierarchy_ = false;
  graveyard_.push_back(std::move(keep));
  dirty_ = true;
}

void World::Unlink(GameObject& object) {
  Transform* transform = object.transform_;
  if (Transform* parent = transform->parent_) {
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), transform), siblings.end());
    transform->parent_ = nullptr;
  }
  transform->children_.clear();
}

void World::FlushDestroyed() {
  while (!destroyQueue_.empty()) {
    std::vector<std::shared_ptr<Object>> batch;
    batch.swap(destroyQueue_);
    for (const auto& object : batch) DestroyNow(*object);
  }
  Compact();
}

void World::DestroyAll(bool keepKept) {
  const auto objects = objects_;
  for (const auto& object : objects) {
    if (!object->IsAlive() || object->transform_->parent()) continue;
    if (keepKept && object->kept_) continue;
    DestroyObject(*object);
  }
  Compact();
}

void World::Compact() {
  if (!dirty_) return;
  dirty_ = false;
  auto dead = [](const GameBehaviour* b) { return !b->IsAlive(); };
  for (auto* list : {&behaviours_, &pendingStart_, &updates_, &lateUpdates_, &fixedUpdates_}) {
    list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->IsAlive(); }),
                 objects_.end());
  std::vector<std::unique_ptr<RoutineTask>> ended;
  auto split = std::stable_partition(tasks_.begin(), tasks_.end(), [](const auto& task) {
    return task->running || !(task->cancelled || task->finished);
  });
  std::move(split, tasks_.end(), std::back_inserter(ended));
  tasks_.erase(split, tasks_.end());
  for (auto& task : ended) {
    // Leaf first, so each frame's locals go before the frame that awaits it.
    for (auto it = task->stack.rbegin(); it != task->stack.rend(); ++it) it->destroy();
  }
  graveyard_.clear();
}

void World::RunStart() {
  std::vector<GameBehaviour*> waiting;
  while (!pendingStart_.empty()) {
    std::vector<GameBehaviour*> batch;
    batch.swap(pendingStart_);
    for (GameBehaviour* behaviour : batch) {
      if (!behaviour->IsAlive() || behaviour->started_) continue;
      if (!behaviour->live_) {
        waiting.push_back(behaviour);  // Start waits until it is first enabled
        continue;
      }
      behaviour->started_ = true;
      PLATFORM_GUARDED_HOOK(*behaviour, "Start", behaviour->Start());
    }
  }
  pendingStart_ = std::move(waiting);
}

// One list per hook, walked by index up to its size at the start: behaviours
// added meanwhile wait for their Start; destroyed ones are no longer live.
#define PLATFORM_RUN_LIST(list, hook)                                         \
  do {                                                                        \
    const std::size_t count = list.size();                                    \
    for (std::size_t i = 0; i < count; ++i) {                                 \
      GameBehaviour* behaviour = list[i];                                     \
      if (!behaviour->live_ || !behaviour->started_) continue;                \
      PLATFORM_GUARDED_HOOK(*behaviour, #hook, behaviour->hook());            \
    }                                                                         \
  } while (false)

void World::RunUpdate() { PLATFORM_RUN_LIST(updates_, Update); }
void World::RunLateUpdate() { PLATFORM_RUN_LIST(lateUpdates_, LateUpdate); }
void World::RunFixedUpdate() { PLATFORM_RUN_LIST(fixedUpdates_, FixedUpdate); }

void World::BroadcastQuit() {
  const auto behaviours = behaviours_;
  for (GameBehaviour* behaviour : behaviours) {
    GameObject* owner = OwnerOf(*behaviour);
    if (!behaviour->IsAlive() || !owner || !owner->activeInHierarchy_) continue;
    PLATFORM_GUARDED_HOOK(*behaviour, "OnApplicationQuit", behaviour->OnApplicationQuit());
  }
}

void World::BroadcastPause(bool paused) {
  const auto behaviours = behaviours_;
  for (GameBehaviour* behaviour : behaviours) {
    GameObject* owner = OwnerOf(*behaviour);
    if (!behaviour->IsAlive() || !owner || !owner->activeInHierarchy_) continue;
    PLATFORM_GUARDED_HOOK(*behaviour, "OnApplicationPause", behaviour->OnApplicationPause(paused));
  }
}

int World::StartRoutine(GameBehaviour& owner, Routine routine, const TimeState&) {
  GameObject* object = OwnerOf(owner);
  if (!owner.IsAlive() || !object || !object->activeInHierarchy_) {
    Log::Error("Coroutine couldn't be started because the game object '" + owner.name() + "' is inactive!");
    return 0;
  }
  Routine::Handle handle = routine.Release();
  if (!handle) return 0;
  auto task = std::make_unique<RoutineTask>();
  task->owner = &owner;
  task->id = nextRoutineId_++;
  task->stack.push_back(handle);
  handle.promise().task = task.get();
  RoutineTask& started = *task;
  tasks_.push_back(std::move(task));
  ResumeTask(started);
  return started.finished || started.cancelled ? 0 : started.id;
}

void World::ResumeTask(RoutineTask& task) {
  task.running = true;
  task.wait = RoutineWait::None;
  task.condition = nullptr;
  task.stack.back().resume();
  task.running = false;
  if (task.finished || task.cancelled) dirty_ = true;
}

void World::StopRoutine(const GameBehaviour& owner, int id) {
  for (auto& task : tasks_) {
    if (task->owner == &owner && task->id == id) {
      task->cancelled = true;
      dirty_ = true;
    }
  }
}

void World::StopRoutines(const GameBehaviour& owner) {
  for (auto& task : tasks_) {
    if (task->owner == &owner && !task->finished) {
      task->cancelled = true;
      dirty_ = true;
    }
  }
}

void World::ResumeRoutines(const TimeState& time, bool atEndOfFrame) {
  const std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineTask& task = *tasks_[i];
    if (task.running || task.cancelled || task.finished) continue;
    bool due = false;
    if (atEndOfFrame) {
      due = task.wait == RoutineWait::EndOfFrame && task.eligibleFrame <= time.frameCount;
    } else {
      switch (task.wait) {
        case RoutineWait::NextFrame: due = task.eligibleFrame <= time.frameCount; break;
        case RoutineWait::Seconds: due = time.time >= task.until; break;
        case RoutineWait::RealSeconds: due = time.realtimeSinceStartup >= task.until; break;
        case RoutineWait::Until:
          try {
            due = !task.condition || task.condition();
          } catch (const std::exception& error) {
            Log::Error(std::string("routine wait condition failed: ") + error.what());
            task.cancelled = true;
            dirty_ = true;
          }
          break;
        default: break;
      }
    }
    if (due) ResumeTask(task);
  }
}

}  // namespace platform
