#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace platform {

struct TimeState;

// The scene graph's bookkeeping: who is alive, who gets which hook, which
// routines wait for what, and what is to be destroyed. Owned by the Engine;
// only the engine's own files use it.
//
// Every list keeps the order things were made or attached in, and every
// member knows its place in each list it is on, so joining or leaving a list
// costs the same however large the world is: a leaver leaves a hole, and
// holes are squeezed out once they are many (or, for the per-frame lists,
// before the next pass). Destroying one object costs its own work, not the
// world's size.
class World {
 public:
  World() = default;
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  void Adopt(const std::shared_ptr<GameObject>& object);
  void Attach(GameObject& object, const std::shared_ptr<Component>& component, const ComponentType& type);
  void SetActive(GameObject& object, bool active);
  void SetEnabled(Behaviour& behaviour, bool enabled);
  void Reparented(GameObject& object);  // recompute active state after a parent change
  void Rename(GameObject& object, std::string name);

  void RequestDestroy(Object& object);
  void DestroyNow(Object& object);
  void FlushDestroyed();
  void DestroyAll(bool keepKept);
  void MarkKept(GameObject& object);

  // Puts a behaviour on, or takes it off, the lists its state calls for.
  void Refresh(GameBehaviour& behaviour);

  void RunStart();
  void RunUpdate();
  void RunLateUpdate();
  void RunFixedUpdate();
  void BroadcastQuit();
  void BroadcastPause(bool paused);

  int StartRoutine(GameBehaviour& owner, Routine routine, const TimeState& time);
  void StopRoutine(const GameBehaviour& owner, int id);
  void StopRoutines(const GameBehaviour& owner);
  // Resumes routines whose wait is over: frame, seconds and condition waits,
  // or (atEndOfFrame) the end-of-frame waits.
  void ResumeRoutines(const TimeState& time, bool atEndOfFrame);
  std::size_t RoutineCount() const { return tasks_.size(); }

  // Every object in the scene in creation order; null where one was destroyed.
  const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
  std::size_t ObjectCount() const { return objects_.size() - objectHoles_; }
  std::size_t BehaviourCount() const { return behaviours_.size() - behaviourHoles_; }
  // The objects of that name alive in the scene, in creation order.
  template <class Visit>
  bool VisitNamed(std::string_view name, Visit&& visit) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return false;
    for (GameObject* object : it->second.objects) {
      if (object && visit(*object)) return true;
    }
    return false;
  }

 private:
  // The behaviours one per-frame hook runs: exactly those live, started and
  // overriding it, in attachment order. Who joins during a pass waits in
  // `joining`; who leaves leaves a hole. Both are settled before the next
  // pass, so a pass reads nothing but the behaviours it calls.
  struct RunList {
    std::vector<GameBehaviour*> running;
    std::vector<GameBehaviour*> joining;
    std::size_t holes = 0;
    int passes = 0;       // passes under way
    bool runners = false;  // some member's class has a pass runner for the hook
  };
  // The objects of one name, in creation order, with holes.
  struct NameBucket {
    std::vector<GameObject*> objects;
    std::size_t live = 0;
  };
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  void Activate(GameObject& object);
  void Deactivate(GameObject& object);
  void Enliven(Behaviour& behaviour);
  void Deaden(Behaviour& behaviour);
  void Awaken(Component& component);
  void DestroyComponent(Component& component);
  void DestroyObject(GameObject& object);
  void Forget(GameObject& object);
  void Forget(GameBehaviour& behaviour);
  void ResumeTask(RoutineTask& task);
  void Compact();

  static void Join(RunList& list, GameBehaviour& behaviour, int hook);
  static void Leave(RunList& list, std::uint32_t& slot);
  static void Settle(RunList& list, int hook);
  template <class Hook>
  void RunPass(RunList& list, int hook, const char* name, Hook call);
  void WaitForStart(GameBehaviour& behaviour);
  void StopWaitingForStart(GameBehaviour& behaviour);

  void Index(GameObject& object);
  void Unindex(GameObject& object);

  std::vector<std::shared_ptr<GameObject>> objects_;  // every object in the scene, in creation order
  std::size_t objectHoles_ = 0;
  std::vector<GameBehaviour*> behaviours_;  // every behaviour (quit and pause hooks), in attachment order
  std::size_t behaviourHoles_ = 0;
  std::vector<GameBehaviour*> pendingStart_;  // live and not yet started; null where one left
  RunList runLists_[3];                       // by hook: Update, LateUpdate, FixedUpdate
  std::unordered_map<std::string, NameBucket, NameHash, std::equal_to<>> byName_;
  std::vector<std::shared_ptr<Object>> destroyQueue_;
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  std::vector<std::shared_ptr<Object>> graveyard_;  // destroyed this frame, kept until Compact
  std::uint64_t nextOrder_ = 1;
  int nextRoutineId_ = 1;
  bool tasksEnded_ = false;  // ended routines wait in tasks_ until Compact
};

}  // namespace platform
