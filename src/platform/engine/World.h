#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace platform {

struct TimeState;

// The scene graph's bookkeeping: who is alive, who gets which hook, which
// routines wait for what, and what is to be destroyed. Owned by the Engine;
// only the engine's own files use it.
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

  void RequestDestroy(Object& object);
  void DestroyNow(Object& object);
  void FlushDestroyed();
  void DestroyAll(bool keepKept);
  void MarkKept(GameObject& object);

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

  const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
  std::size_t BehaviourCount() const { return behaviours_.size(); }

 private:
  void Activate(GameObject& object);
  void Deactivate(GameObject& object);
  void Enliven(Behaviour& behaviour);
  void Deaden(Behaviour& behaviour);
  void Awaken(Component& component);
  void Unlink(GameObject& object);
  void DestroyComponent(Component& component);
  void DestroyObject(GameObject& object);
  void ResumeTask(RoutineTask& task);
  void Compact();

  std::vector<std::shared_ptr<GameObject>> objects_;  // every object in the scene, in creation order
  std::vector<GameBehaviour*> behaviours_;             // every behaviour (quit and pause hooks)
  std::vector<GameBehaviour*> pendingStart_;
  std::vector<GameBehaviour*> updates_;
  std::vector<GameBehaviour*> lateUpdates_;
  std::vector<GameBehaviour*> fixedUpdates_;
  std::vector<std::shared_ptr<Object>> destroyQueue_;
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  std::vector<std::shared_ptr<Object>> graveyard_;  // destroyed, kept until no list points at them
  int nextRoutineId_ = 1;
  bool dirty_ = false;  // destroyed entries wait in the lists until Compact
};

}  // namespace platform
