#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Time.h"

namespace platform {

class World;
class GameObject;

// Points in the frame where platform services run their own per-frame work,
// each right after the behaviours' hook of the same name.
enum class FramePhase {
  SceneLoaded,  // a scene load has just taken effect
  FixedUpdate,  // after each fixed step's FixedUpdate (physics)
  Input,        // before Start and Update
  Update,       // after Update (the per-frame registry)
  LateUpdate,   // after LateUpdate
  EndOfFrame,   // after the end-of-frame routines
};

// The frame loop over the scene graph. One engine is current per process;
// tests make one over a manual clock, the app one over the real clock.
//
// A frame, in order: a pending scene load takes effect; fixed steps as the
// accumulated time allows; input; Start for new behaviours, then Update;
// routines waiting for a frame, seconds or a condition; LateUpdate;
// destruction of what was destroyed during the frame; end-of-frame routines.
class Engine {
 public:
  explicit Engine(std::shared_ptr<Clock> clock = std::make_shared<RealClock>());
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  // Destroys every object (OnDisable, OnDestroy) and ends every routine.
  ~Engine();

  // The current engine, or null when there is none.
  static Engine* Current() { return current_; }

  void Frame();
  Clock& clock() const { return *clock_; }
  TimeState& time() { return time_; }
  World& world() {
#ifndef NDEBUG
    AssertMainThread();
#endif
    return *world_;
  }
  // Debug builds stop when an entry point of the engine (the frame, scene
  // objects and their lookups, scene loads, quitting) is reached from a thread
  // other than the one that made the engine: every engine object lives on the
  // main thread. Release builds check nothing.
  void AssertMainThread() const;

  // Runs `hook` at `phase` every frame; hooks of one phase run in the order added.
  int AddHook(FramePhase phase, std::function<void()> hook);
  void RemoveHook(int id);

  // Scenes are built by registered builders; a load takes effect at the start
  // of the next frame, destroying every object not kept across loads.
  void RegisterScene(const std::string& name, std::function<void()> builder);
  bool HasScene(const std::string& name) const { return scenes_.count(name) != 0; }
  void LoadScene(const std::string& name);
  const std::string& activeScene() const { return activeScene_; }

  // Sends OnApplicationQuit to every behaviour, once, and asks the run loop to stop.
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  void Pause(bool paused);

  // A per-engine service, made on first use and dropped with the engine
  // (after every object is destroyed). Keeps platform state out of globals.
  // Each service kind has its own slot, so finding one is an index, however
  // many services the engine holds (the event system asks on every click).
  template <class T>
  T& Service() {
    const std::size_t kind = ServiceKind<T>();
    if (kind < slots_.size()) [[likely]] {
      if (void* service = slots_[kind]) [[likely]] return *static_cast<T*>(service);
    }
    return MakeService<T>(kind);
  }

  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

 private:
  // The slot of a service kind, the same for every engine; numbered on first use.
  template <class T>
  static std::size_t ServiceKind() {
    static const std::size_t kind = NextServiceKind();
    return kind;
  }
  static std::size_t NextServiceKind();
  template <class T>
  [[gnu::noinline]] T& MakeService(std::size_t kind) {
    auto made = std::make_shared<T>();  // its constructor may make other services
    services_.emplace_back(kind, made);
    if (slots_.size() <= kind) slots_.resize(kind + 1, nullptr);
    slots_[kind] = made.get();
    return *made;
  }
  static inline Engine* current_ = nullptr;

  struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> run;
  };
  void RunHooks(FramePhase phase);
  void ApplySceneLoad();
  void BeginFrame();

  std::shared_ptr<Clock> clock_;
  std::unique_ptr<World> world_;
  TimeState time_;
  double lastReal_ = 0;
  double fixedAccumulator_ = 0;
  double levelLoadTime_ = 0;
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;
  std::map<std::string, std::function<void()>> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  bool sceneLoadPending_ = false;
  bool quitRequested_ = false;
  bool quitSent_ = false;
  int targetFrameRate_ = 30;
  std::vector<std::pair<std::size_t, std::shared_ptr<void>>> services_;  // kind and service, in the order made
  std::vector<void*> slots_;  // by kind; null where not made
  Engine* previous_ = nullptr;
  std::thread::id owner_ = std::this_thread::get_id();
};

}  // namespace platform
