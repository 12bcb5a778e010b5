#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/runtime/Delegate.h"

namespace platform {

class Component;
class Engine;

// The atlas toolkit's per-frame registry: functions called every frame from
// three lists, and objects destroyed after a delay. There is one per engine,
// made and hooked into that engine's frame on the first registration, and
// dropped with the engine.
//
// Where each list runs in the frame:
// - update list: in the Update phase, right after the behaviours' Update,
//   with the frame's game delta;
// - step-sequence list: right after the update list, where step sequences
//   waiting for the next frame resume, with the real time elapsed since its
//   previous pass; a pass less than 0.001 s after the previous one is skipped
//   (and the time it would have had is carried into the next);
// - after-update list: right after the behaviours' LateUpdate, with the
//   frame's game delta;
// - deferred list: objects destroyed once their delay of real time has
//   passed, checked right after the after-update list.
//
// Within a list, functions run by ascending priority, ties in registration
// order; a function already on a list is not added again. A function given an
// owner is dropped once the owner is destroyed; one without an owner stays
// for the engine's life. A function registered during a pass runs from the
// next pass on. A function that throws is logged and the pass goes on.
// Main thread only.
class UpdateManager {
 public:
  using OnUpdate = Delegate<void(float)>;

  static void AddUpdate(const std::shared_ptr<Component>& owner, int priority, OnUpdate func);
  static void AddLateUpdate(const std::shared_ptr<Component>& owner, int priority, OnUpdate func);
  static void AddCoroutine(const std::shared_ptr<Component>& owner, int priority, OnUpdate func);
  // Destroys `object` once `delay` seconds of real time have passed.
  static void AddDestroy(const std::shared_ptr<Object>& object, float delay);

  // The current engine's registry, made on first use; null when no engine runs.
  static UpdateManager* Current();

  // Made by Engine::Service; use Current().
  UpdateManager() = default;
  UpdateManager(const UpdateManager&) = delete;
  UpdateManager& operator=(const UpdateManager&) = delete;
  ~UpdateManager();

 private:
  struct Entry {
    int priority = 0;
    OnUpdate func;
    bool hasOwner = false;
    Handle<Component> owner;
  };
  struct List {
    std::vector<Entry> entries;
    std::vector<Entry> pending;  // registered while this list runs
    bool running = false;
  };
  struct Doomed {
    Handle<Object> object;
    double at = 0;
  };

  void Attach(Engine& engine);
  static void Add(List UpdateManager::*list, const std::shared_ptr<Component>& owner, int priority, OnUpdate func);
  static void Insert(std::vector<Entry>& entries, Entry entry);
  static void Run(List& list, float delta);
  void OnFrameUpdate();
  void OnFrameLateUpdate();

  Engine* engine_ = nullptr;
  int updateHook_ = 0;
  int lateHook_ = 0;
  double lastPass_ = 0;  // real time of the step-sequence list's previous pass
  List update_;
  List coroutine_;
  List late_;
  std::vector<Doomed> doomed_;
};

}  // namespace platform
