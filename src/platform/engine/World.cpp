/*
 * Owns the game objects and drives their components through waking, enabling, starting, per-frame
 * hooks, routines and destruction. Activity changes pass through Awaken, Enliven and Deaden, which
 * keep the start queue and the three run lists in step with each behaviour's state. Members hold
 * their own index in the world's lists, so leaving only makes a hole, and holes are squeezed out
 * later with the indices rewritten. Destroyed objects move to a graveyard and stopped routines are
 * only marked; Compact frees both. Until it runs, raw pointers copied before a hook stay readable,
 * which is why the loops here test liveness after the fact.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <exception>
#include <iterator>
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

// Means "in no list". It has the kJoining bit set as well, so code must test for it before testing
// that bit.
constexpr std::uint32_t kNoSlot = UINT32_MAX;
// With this bit the rest of the slot indexes joining, without it running: 0x80000003 is
// joining[3], 3 is running[3].
constexpr std::uint32_t kJoining = 0x80000000u;  // a place in RunList::joining, marked so
// Indexed by RunHook, so its order must match that enum and the indices of runLists_ and
// runSlots_.
constexpr std::uint32_t kHookOf[3] = {kHookUpdate, kHookLateUpdate, kHookFixedUpdate};
enum RunHook : int { kRunUpdate = 0, kRunLateUpdate = 1, kRunFixedUpdate = 2 };

// Builds two lines, the error and then where it happened, such as "at SomeClass.Update (Player)".
void LogHookFailure(const Object& who, const char* hook, const char* what) {
  Log::Error(std::string(what) + "\n  at " + std::string(who.ClassName()) + "." + hook + " (" + who.name() + ")");
}

GameObject* OwnerOf(const Component& component) { return component.gameObject(); }

// Drops the holes of a list once they are at least half of it, telling each
// member its new place; a few holes are cheaper to step over.
template <class List, class SlotOf>
void SqueezeIfSparse(List& list, std::size_t& holes, SlotOf slotOf) {
  // Both conditions must hold: 32 holes in a list of 64 are squeezed, 32 in a list of 65 are not.
  if (holes < 32 || holes * 2 < list.size()) return;
  std::size_t kept = 0;
  for (auto& item : list) {
    if (!item) continue;
    // The slot is written before the move, because a moved-from shared pointer no longer leads to
    // its object.
    slotOf(*item) = static_cast<std::uint32_t>(kept);
    list[kept++] = std::move(item);
  }
  list.resize(kept);
  holes = 0;
}

}  // namespace

World::~World() {
  // Hooks still run here, so the lists must be intact. Routines left over are cancelled
  // afterwards, and the flag makes Compact destroy their frames.
  DestroyAll(false);
  for (auto& task : tasks_) task->cancelled = true;
  tasksEnded_ = true;
  Compact();
  // Whatever a teardown hook made meanwhile outlives the world: it no longer
  // belongs to one.
  for (const auto& object : objects_) {
    if (object) object->world_ = nullptr;
  }
}

void World::Adopt(const std::shared_ptr<GameObject>& object) {
  object->world_ = this;
  // Set before Index, which files objects under one name by this order.
  object->worldOrder_ = nextOrder_++;
  object->worldSlot_ = static_cast<std::uint32_t>(objects_.size());
  objects_.push_back(object);
  Index(*object);
}

void World::Attach(GameObject& object, const std::shared_ptr<Component>& component, const ComponentType& type) {
  // The owner is linked first, since the hooks run below may ask for it.
  component->gameObject_ = std::static_pointer_cast<GameObject>(object.shared_from_this());
  component->type_ = &type;
  ClassRegistry::Global().NoteComponent(type.className, type);
  object.components_.push_back(component);
  // Templates hold components but never wake them, and their behaviours stay off the world's
  // lists.
  if (object.isTemplate_) return;

  if (auto* behaviour = dynamic_cast<GameBehaviour*>(component.get())) {
    behaviour->attachOrder_ = nextOrder_++;
    behaviour->allSlot_ = static_cast<std::uint32_t>(behaviours_.size());
    behaviours_.push_back(behaviour);
  }
  // On an inactive object nothing runs now; Activate wakes the component later. Waking comes first
  // because Enliven refuses a behaviour that has not awoken.
  if (object.activeInHierarchy_) {
    Awaken(*component);
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) Enliven(*behaviour);
  }
}

void World::Awaken(Component& component) {
  if (component.awoken_ || !component.IsAlive()) return;
  // Marked before the call, so a hook that leads back here does not run Awake twice, and one that
  // throws is not tried again.
  component.awoken_ = true;
  PLATFORM_GUARDED_HOOK(component, "Awake", component.Awake());
}

// Makes a behaviour live once it is enabled, awoken, alive and on an active object; otherwise it
// does nothing, so callers may try it whenever one of these changes.
void World::Enliven(Behaviour& behaviour) {
  GameObject* owner = OwnerOf(behaviour);
  if (behaviour.live_ || !behaviour.enabled_ || !behaviour.awoken_ || !behaviour.IsAlive() || !owner ||
      !owner->activeInHierarchy_) {
    return;
  }
  // The flag and the lists are settled before OnEnable runs, so if that hook switches the
  // behaviour off, Deaden finds a complete state to undo.
  behaviour.live_ = true;
  if (auto* game = dynamic_cast<GameBehaviour*>(&behaviour)) {
    if (game->started_) {
      Refresh(*game);
    } else {
      WaitForStart(*game);  // Start waits until it is first enabled
    }
  }
  PLATFORM_GUARDED_HOOK(behaviour, "OnEnable", behaviour.OnEnable());
}

void World::Deaden(Behaviour& behaviour) {
  // Only a live behaviour gets OnDisable, which pairs each call with an earlier OnEnable however
  // often this is reached.
  if (!behaviour.live_) return;
  behaviour.live_ = false;
  if (auto* game = dynamic_cast<GameBehaviour*>(&behaviour)) {
    StopWaitingForStart(*game);
    Refresh(*game);
  }
  PLATFORM_GUARDED_HOOK(behaviour, "OnDisable", behaviour.OnDisable());
}

void World::SetActive(GameObject& object, bool active) {
  if (object.activeSelf_ == active) return;
  // On a template only the flag changes. Elsewhere Reparented works out whether the activity in
  // the hierarchy changes too.
  object.activeSelf_ = active;
  if (object.isTemplate_) return;
  Reparented(object);
}

void World::Reparented(GameObject& object) {
  if (object.isTemplate_) return;
  Transform* parent = object.transform_->parent();
  // A root counts as having an active parent. An object switched on under an inactive parent stays
  // inactive in the hierarchy and gets no hooks until the parent is activated.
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
  // Set before any hook, so a component that a hook adds is woken by Attach itself and need not be
  // in the copy walked below.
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
    // Children switched off themselves stay off with all below them. This object is asked again
    // each time, as a child's hook may have deactivated it.
    if (childObject.activeSelf_ && !childObject.activeInHierarchy_ && object.activeInHierarchy_) Activate(childObject);
  }
}

void World::Deactivate(GameObject& object) {
  // Cleared first, so that hooks running below cannot enliven a behaviour on this object.
  object.activeInHierarchy_ = false;
  const auto components = object.components_;
  for (const auto& component : components) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) {
      Deaden(*behaviour);
      // Routines stop with their object's activity, as a disabled behaviour's do not.
      if (auto* runner = dynamic_cast<GameBehaviour*>(behaviour)) StopRoutines(*runner);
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
  // The wish is kept even while the object is inactive; Enliven then does nothing, and Activate
  // picks it up later.
  behaviour.enabled_ = enabled;
  if (enabled) {
    Enliven(behaviour);
  } else {
    Deaden(behaviour);
  }
}

// The mark goes on the root, because DestroyAll looks only at roots and takes whole trees.
void World::MarkKept(GameObject& object) {
  object.transform_->root()->gameObject()->kept_ = true;
}

// ---- The name index ---------------------------------------------------------------

void World::Index(GameObject& object) {
  NameBucket& bucket = byName_.try_emplace(object.name()).first->second;
  auto& list = bucket.objects;
  ++bucket.live;
  // Objects come in creation order, so a new one goes last; a renamed older
  // one is put in its place.
  auto last = std::find_if(list.rbegin(), list.rend(), [](const GameObject* o) { return o != nullptr; });
  // The cheap path for new objects, which leaves holes alone: with orders 3, hole, 7, an object of
  // order 9 is pushed at slot 3.
  if (last == list.rend() || (*last)->worldOrder_ < object.worldOrder_) {
    object.nameSlot_ = static_cast<std::uint32_t>(list.size());
    list.push_back(&object);
    return;
  }
  // The holes go first because the comparison reads through each pointer. An object of order 5
  // joining 3, hole, 7 gives 3, 5, 7, and all slots are then rewritten.
  std::erase(list, nullptr);
  list.insert(std::upper_bound(list.begin(), list.end(), &object,
                               [](const GameObject* a, const GameObject* b) { return a->worldOrder_ < b->worldOrder_; }),
              &object);
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->nameSlot_ = static_cast<std::uint32_t>(i);
}

void World::Unindex(GameObject& object) {
  if (object.nameSlot_ == kNoSlot) return;
  // Looks the bucket up by the object's current name, so this must run before the name changes.
  auto it = byName_.find(std::string_view(object.name()));
  if (it == byName_.end()) return;
  NameBucket& bucket = it->second;
  bucket.objects[object.nameSlot_] = nullptr;
  object.nameSlot_ = kNoSlot;
  // The last one out removes the bucket, after which neither the iterator nor the reference may be
  // used.
  if (--bucket.live == 0) {
    byName_.erase(it);
    return;
  }
  std::size_t holes = bucket.objects.size() - bucket.live;
  SqueezeIfSparse(bucket.objects, holes, [](GameObject& o) -> std::uint32_t& { return o.nameSlot_; });
}

void World::Rename(GameObject& object, std::string name) {
  if (object.name_ == name) return;
  // Out under the old name, then in under the new one; Index puts the object among its namesakes
  // by creation order.
  Unindex(object);
  object.name_ = std::move(name);
  Index(object);
}

// ---- Destruction --------------------------------------------------------------------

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
      // The transform lives on, so its pending mark is taken back and a later request is queued
      // again.
      object.destroyPending_ = false;
      return;
    }
    DestroyComponent(*component);
  }
}

void World::DestroyComponent(Component& component) {
  if (!component.IsAlive()) return;
  auto keep = component.shared_from_this();  // stays valid until Compact
  // OnDisable comes before OnDestroy, and a component that never awoke gets neither.
  if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) Deaden(*behaviour);
  if (component.awoken_) PLATFORM_GUARDED_HOOK(component, "OnDestroy", component.OnDestroy());
  auto* runner = dynamic_cast<GameBehaviour*>(&component);
  if (runner) StopRoutines(*runner);
  component.destroyed_ = true;
  // After this no list of the world points at the behaviour; the graveyard alone keeps the memory
  // for pointers still held by a running loop.
  if (runner) Forget(*runner);
  if (GameObject* owner = OwnerOf(component)) {
    auto& list = owner->components_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; }),
               list.end());
  }
  graveyard_.push_back(std::move(keep));
}

void World::DestroyObject(GameObject& object) {
  if (!object.IsAlive() || object.destroying_) return;
  // Stops a hook from destroying the same object again midway, and tells the children that their
  // parent will drop its list whole.
  object.destroying_ = true;
  auto keep = object.shared_from_this();
  // Children first. They do not take themselves out of this object's list
  // one by one (a search each): the list goes whole once they have gone.
  const auto children = object.transform_->children_;
  for (Transform* child : children) DestroyObject(*child->gameObject());
  object.transform_->children_.clear();

  // All components are disabled before the first OnDestroy, so that hook never meets a sibling
  // from this copy still waiting for its OnDisable. Hooks may change the real list, hence the
  // copy.
  const auto components = object.components_;
  for (const auto& component : components) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) Deaden(*behaviour);
  }
  for (const auto& component : components) {
    // An earlier hook may have destroyed this component on its own, and it has then had its
    // OnDestroy.
    if (component->awoken_ && component->IsAlive()) {
      PLATFORM_GUARDED_HOOK(*component, "OnDestroy", component->OnDestroy());
    }
    if (auto* runner = dynamic_cast<GameBehaviour*>(component.get())) StopRoutines(*runner);
  }
  Transform* transform = object.transform_;
  if (Transform* parent = transform->parent_) {
    // A parent that is going itself drops its whole list when its children are done.
    if (!parent->gameObject() || !parent->gameObject()->destroying_) {
      auto& siblings = parent->children_;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), transform), siblings.end());
    }
    transform->parent_ = nullptr;
  }
  transform->children_.clear();
  // Walks the real list, not the copy: components a hook added are buried too, and those already
  // destroyed are not buried twice.
  for (const auto& component : object.components_) {
    component->destroyed_ = true;
    if (auto* runner = dynamic_cast<GameBehaviour*>(component.get())) Forget(*runner);
    graveyard_.push_back(component);
  }
  // Components keep their object's memory alive, not the other way round, so
  // nothing cycles once the object lets go of them.
  object.components_.clear();
  object.destroyed_ = true;
  object.activeInHierarchy_ = false;
  Forget(object);
  graveyard_.push_back(std::move(keep));
}

// Takes a destroyed object off the world's lists.
void World::Forget(GameObject& object) {
  Unindex(object);
  if (object.worldSlot_ == kNoSlot) return;
  // Leaves a hole instead of erasing, so the slots of all other objects stay right.
  objects_[object.worldSlot_] = nullptr;
  object.worldSlot_ = kNoSlot;
  ++objectHoles_;
  SqueezeIfSparse(objects_, objectHoles_, [](GameObject& o) -> std::uint32_t& { return o.worldSlot_; });
}

// Takes a destroyed behaviour off the world's lists.
void World::Forget(GameBehaviour& behaviour) {
  // Deaden has usually emptied these slots already; Leave ignores a slot that is in no list, so
  // repeating it does no harm.
  for (int hook = 0; hook < 3; ++hook) Leave(runLists_[hook], behaviour.runSlots_[hook]);
  StopWaitingForStart(behaviour);
  if (behaviour.allSlot_ == kNoSlot) return;
  behaviours_[behaviour.allSlot_] = nullptr;
  behaviour.allSlot_ = kNoSlot;
  ++behaviourHoles_;
  SqueezeIfSparse(behaviours_, behaviourHoles_, [](GameBehaviour& b) -> std::uint32_t& { return b.allSlot_; });
}

void World::FlushDestroyed() {
  // Hooks may request more destruction while a batch runs. That lands in the emptied queue and is
  // handled in the same call, before Compact frees memory.
  while (!destroyQueue_.empty()) {
    std::vector<std::shared_ptr<Object>> batch;
    batch.swap(destroyQueue_);
    for (const auto& object : batch) DestroyNow(*object);
  }
  Compact();
}

void World::DestroyAll(bool keepKept) {
  // The copy keeps each object's memory while hooks run and lets objects_ shrink meanwhile.
  // Objects created by those hooks are not visited.
  const auto objects = objects_;
  for (const auto& object : objects) {
    // Children are skipped because their root takes them along, and objects an earlier hook
    // destroyed are passed over.
    if (!object || !object->IsAlive() || object->transform_->parent()) continue;
    if (keepKept && object->kept_) continue;
    DestroyObject(*object);
  }
  Compact();
}

// What died this frame lets go of its memory; ended routines are dropped.
// Nothing here walks the living.
void World::Compact() {
  if (tasksEnded_) {
    // Lowered before any frame is destroyed, so a routine stopped by a destructor in one raises it
    // again for the next call.
    tasksEnded_ = false;
    std::vector<std::unique_ptr<RoutineTask>> ended;
    auto split = std::stable_partition(tasks_.begin(), tasks_.end(), [](const auto& task) {
      // A coroutine cannot be destroyed while it runs, so a running task stays even if cancelled;
      // ResumeTask raises the flag again once it returns.
      return task->running || !(task->cancelled || task->finished);
    });
    // Ended tasks leave tasks_ before their frames are destroyed, since the destructors of a
    // frame's locals may come back to that list.
    std::move(split, tasks_.end(), std::back_inserter(ended));
    tasks_.erase(split, tasks_.end());
    for (auto& task : ended) {
      // Leaf first, so each frame's locals go before the frame that awaits it.
      for (auto it = task->stack.rbegin(); it != task->stack.rend(); ++it) it->destroy();
    }
  }
  graveyard_.clear();
}

// ---- The per-frame lists ------------------------------------------------------------

void World::Refresh(GameBehaviour& behaviour) {
  // The one place that decides list membership, so it is called whenever live_ or started_
  // changes. Calling it again with nothing changed has no effect.
  const bool runs = behaviour.live_ && behaviour.started_ && behaviour.IsAlive();
  // A hook counts only if both the type and the behaviour itself name it. Without a type there are
  // none, so whatever joins a run list has a type.
  const std::uint32_t hooks = (behaviour.type_ ? behaviour.type_->hooks : 0) & behaviour.usedHooks_;
  for (int hook = 0; hook < 3; ++hook) {
    if (runs && (hooks & kHookOf[hook])) {
      Join(runLists_[hook], behaviour, hook);
    } else {
      Leave(runLists_[hook], behaviour.runSlots_[hook]);
    }
  }
}

void World::Join(RunList& list, GameBehaviour& behaviour, int hook) {
  std::uint32_t& slot = behaviour.runSlots_[hook];
  if (slot != kNoSlot) return;  // running, or joining already
  // Once one has joined the list stays on the pass that looks for runners.
  const ComponentType* type = behaviour.type_;
  if (type && type->passRunner && (type->passHooks & kHookOf[hook])) list.runners = true;
  slot = kJoining | static_cast<std::uint32_t>(list.joining.size());
  // Joiners wait in their own list, so running keeps its address and length while a pass walks it.
  list.joining.push_back(&behaviour);
}

void World::Leave(RunList& list, std::uint32_t& slot) {
  // Must come before the bit test, as kNoSlot would pass for a joiner.
  if (slot == kNoSlot) return;
  if (slot & kJoining) {
    list.joining[slot & ~kJoining] = nullptr;
  } else {
    list.running[slot] = nullptr;
    ++list.holes;
  }
  slot = kNoSlot;
}

// Merges the joiners into the running list in attachment order and drops
// the holes; skipped while only a few holes wait.
void World::Settle(RunList& list, int hook) {
  // Any joiner forces the merge. Holes alone do so from 32 on, if they are at least a quarter: 32
  // of 128 settle, 32 of 129 wait.
  if (list.joining.empty() && (list.holes < 32 || list.holes * 4 < list.running.size())) return;
  auto byOrder = [](const GameBehaviour* a, const GameBehaviour* b) { return a->attachOrder_ < b->attachOrder_; };
  std::erase(list.joining, nullptr);
  std::sort(list.joining.begin(), list.joining.end(), byOrder);
  std::erase(list.running, nullptr);
  std::vector<GameBehaviour*> merged;
  merged.reserve(list.running.size() + list.joining.size());
  // Both lists are sorted by attachment order, so one merge gives the whole order; the slots
  // rewritten next replace the joining marks with places in running.
  std::merge(list.running.begin(), list.running.end(), list.joining.begin(), list.joining.end(),
             std::back_inserter(merged), byOrder);
  for (std::size_t i = 0; i < merged.size(); ++i) merged[i]->runSlots_[hook] = static_cast<std::uint32_t>(i);
  list.running.swap(merged);
  list.joining.clear();
  list.holes = 0;
}

// Walks the list as it stood when the pass began: who joins meanwhile runs
// from the next pass on, who leaves is not called again. A behaviour whose
// class has a pass runner for the hook is handed the rest of the list, and
// runs as many of the behaviours that follow as share it (script behaviours
// sharing one call into their state); it reads the list as it goes, so it
// skips leavers too.
template <class Hook>
void World::RunPass(RunList& list, int hook, const char* name, Hook call) {
  // Only the outermost pass may settle. A pass started from inside a hook would otherwise move the
  // array the outer one is walking.
  if (list.passes == 0) Settle(list, hook);
  ++list.passes;
  // The list neither grows nor moves during a pass; leavers only leave holes.
  GameBehaviour* const* const running = list.running.data();
  const std::size_t count = list.running.size();
  if (!list.runners) {
    for (std::size_t i = 0; i < count; ++i) {
      GameBehaviour* behaviour = running[i];
      if (!behaviour) continue;
      PLATFORM_GUARDED_HOOK(*behaviour, name, call(*behaviour));
    }
    --list.passes;
    return;
  }
  const std::uint32_t bit = kHookOf[hook];
  for (std::size_t i = 0; i < count;) {
    GameBehaviour* behaviour = running[i];
    if (!behaviour) {
      ++i;
      continue;
    }
    // Never null here, because Refresh lets a behaviour join only for hooks its type names.
    const ComponentType& type = *behaviour->type_;
    if (type.passRunner != nullptr && (type.passHooks & bit)) {
      std::size_t ran = 1;
      // At least one place is always passed, so a runner that reports 0 cannot stall the loop. If
      // it throws, ran stays 1 and the pass goes on with the next behaviour.
      PLATFORM_GUARDED_HOOK(*behaviour, name, ran = std::max<std::size_t>(1, type.passRunner(bit, running + i, count - i)));
      i += ran;
      continue;
    }
    PLATFORM_GUARDED_HOOK(*behaviour, name, call(*behaviour));
    ++i;
  }
  --list.passes;
}

// The lambda serves behaviours without a pass runner for this hook; the others are called through
// their runner. The two passes below work alike.
void World::RunUpdate() {
  RunPass(runLists_[kRunUpdate], kRunUpdate, "Update", [](GameBehaviour& b) { b.Update(); });
}
void World::RunLateUpdate() {
  RunPass(runLists_[kRunLateUpdate], kRunLateUpdate, "LateUpdate", [](GameBehaviour& b) { b.LateUpdate(); });
}
void World::RunFixedUpdate() {
  RunPass(runLists_[kRunFixedUpdate], kRunFixedUpdate, "FixedUpdate", [](GameBehaviour& b) { b.FixedUpdate(); });
}

void World::WaitForStart(GameBehaviour& behaviour) {
  if (behaviour.startSlot_ != kNoSlot) return;
  // The place is remembered so that StopWaitingForStart can clear it without a search.
  behaviour.startSlot_ = static_cast<std::uint32_t>(pendingStart_.size());
  pendingStart_.push_back(&behaviour);
}

void World::StopWaitingForStart(GameBehaviour& behaviour) {
  if (behaviour.startSlot_ == kNoSlot) return;
  // A hole, not an erase, keeps the other waiters' slots right; RunStart drops the holes.
  pendingStart_[behaviour.startSlot_] = nullptr;
  behaviour.startSlot_ = kNoSlot;
}

// Behaviours that became live and have not started, in attachment order;
// those a Start adds start in the same call.
void World::RunStart() {
  while (!pendingStart_.empty()) {
    std::vector<GameBehaviour*> batch;
    batch.swap(pendingStart_);
    for (GameBehaviour* behaviour : batch) {
      // These slots pointed into the queue that has just been emptied. Left in place, a behaviour
      // disabled by another's Start would clear a wrong entry there.
      if (behaviour) behaviour->startSlot_ = kNoSlot;
    }
    std::erase(batch, nullptr);
    std::sort(batch.begin(), batch.end(),
              [](const GameBehaviour* a, const GameBehaviour* b) { return a->attachOrder_ < b->attachOrder_; });
    for (GameBehaviour* behaviour : batch) {
      // Still alive and live: memory of one destroyed meanwhile stays until Compact.
      if (!behaviour->IsAlive() || behaviour->started_ || !behaviour->live_) continue;
      // Set, and the run lists joined, before the hook: a Start that throws still leaves the
      // behaviour updating, and one that disables it takes it off again.
      behaviour->started_ = true;
      Refresh(*behaviour);
      PLATFORM_GUARDED_HOOK(*behaviour, "Start", behaviour->Start());
    }
  }
}

void World::BroadcastQuit() {
  // A copy, because hooks may attach or destroy behaviours. Those attached meanwhile are not told,
  // and those destroyed are caught by the liveness test.
  const auto behaviours = behaviours_;
  for (GameBehaviour* behaviour : behaviours) {
    if (!behaviour) continue;
    GameObject* owner = OwnerOf(*behaviour);
    // Only the object's activity is asked, so disabled behaviours on active objects hear of it as
    // well.
    if (!behaviour->IsAlive() || !owner || !owner->activeInHierarchy_) continue;
    PLATFORM_GUARDED_HOOK(*behaviour, "OnApplicationQuit", behaviour->OnApplicationQuit());
  }
}

// Goes to the same behaviours as BroadcastQuit, under the same rules, and hands each the new
// state.
void World::BroadcastPause(bool paused) {
  const auto behaviours = behaviours_;
  for (GameBehaviour* behaviour : behaviours) {
    if (!behaviour) continue;
    GameObject* owner = OwnerOf(*behaviour);
    if (!behaviour->IsAlive() || !owner || !owner->activeInHierarchy_) continue;
    PLATFORM_GUARDED_HOOK(*behaviour, "OnApplicationPause", behaviour->OnApplicationPause(paused));
  }
}

// ---- Routines -----------------------------------------------------------------------

int World::StartRoutine(GameBehaviour& owner, Routine routine, const TimeState&) {
  GameObject* object = OwnerOf(owner);
  if (!owner.IsAlive() || !object || !object->activeInHierarchy_) {
    Log::Error("Coroutine couldn't be started because the game object '" + owner.name() + "' is inactive!");
    return 0;
  }
  // From here the task holds the frame, and Compact destroys it once the routine has ended.
  Routine::Handle handle = routine.Release();
  if (!handle) return 0;
  auto task = std::make_unique<RoutineTask>();
  task->owner = &owner;
  task->id = nextRoutineId_++;
  task->stack.push_back(handle);
  handle.promise().task = task.get();
  // The task sits on the heap, so this reference holds although the pointer moves into the vector
  // and the vector may grow while the routine runs.
  RoutineTask& started = *task;
  tasks_.push_back(std::move(task));
  // The first stretch runs at once, inside this call. A routine that ends or is stopped in it
  // returns 0, as there is nothing left to stop.
  ResumeTask(started);
  return started.finished || started.cancelled ? 0 : started.id;
}

void World::ResumeTask(RoutineTask& task) {
  task.running = true;
  // The old wait is cleared before the resume, so what the routine sets while running is not
  // wiped. The innermost frame, at the back of the stack, is the one resumed.
  task.wait = RoutineWait::None;
  task.condition = nullptr;
  task.stack.back().resume();
  task.running = false;
  if (task.finished || task.cancelled) tasksEnded_ = true;
}

// Only marks the task, so a routine may stop itself or another while tasks_ is being walked. The
// owner must match as well as the id.
void World::StopRoutine(const GameBehaviour& owner, int id) {
  for (auto& task : tasks_) {
    if (task->owner == &owner && task->id == id) {
      task->cancelled = true;
      tasksEnded_ = true;
    }
  }
}

void World::StopRoutines(const GameBehaviour& owner) {
  for (auto& task : tasks_) {
    if (task->owner == &owner && !task->finished) {
      task->cancelled = true;
      tasksEnded_ = true;
    }
  }
}

void World::ResumeRoutines(const TimeState& time, bool atEndOfFrame) {
  // Routines started during the walk are appended past this count and wait for a later call,
  // having run their first stretch already.
  const std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineTask& task = *tasks_[i];
    if (task.running || task.cancelled || task.finished) continue;
    bool due = false;
    if (atEndOfFrame) {
      // An eligible frame of 11 is due in frame 11 or later, not in frame 10.
      due = task.wait == RoutineWait::EndOfFrame && task.eligibleFrame <= time.frameCount;
    } else {
      switch (task.wait) {
        case RoutineWait::NextFrame: due = task.eligibleFrame <= time.frameCount; break;
        case RoutineWait::Seconds: due = time.time >= task.until; break;
        case RoutineWait::RealSeconds: due = time.realtimeSinceStartup >= task.until; break;
        case RoutineWait::Until:
          try {
            // A missing condition counts as met. One that throws a standard exception ends the
            // routine instead of being asked again each frame.
            due = !task.condition || task.condition();
          } catch (const std::exception& error) {
            Log::Error(std::string("routine wait condition failed: ") + error.what());
            task.cancelled = true;
            tasksEnded_ = true;
          }
          break;
        // EndOfFrame waits land here and stay asleep until the call made with atEndOfFrame set.
        default: break;
      }
    }
    if (due) ResumeTask(task);
  }
}

}  // namespace platform
