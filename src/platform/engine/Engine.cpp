#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <exception>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace platform {

Engine::Engine(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)), world_(std::make_unique<World>()), previous_(current_) {
  lastReal_ = clock_->Now();
  time_.realtimeSinceStartup = 0;
  current_ = this;
}

Engine::~Engine() {
  // Every object's OnDisable and OnDestroy run while this engine is current and
  // its world intact; an object a hook makes meanwhile goes in the next pass.
  current_ = this;
  for (int pass = 0; pass < 8 && world_->ObjectCount() > 0; ++pass) world_->DestroyAll(/*keepKept=*/false);
  world_.reset();
  // Dropped in the order made, each leaving its slot first: a service that
  // asks for another while it is dropped finds the ones still there, and
  // makes anew (into the emptied list) one already gone.
  std::vector<std::pair<std::size_t, std::shared_ptr<void>>> services = std::move(services_);
  services_.clear();
  for (auto& [kind, service] : services) {
    slots_[kind] = nullptr;
    service.reset();
  }
  services.clear();
  slots_.clear();
  services_.clear();
  current_ = previous_;
}

std::size_t Engine::NextServiceKind() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

int Engine::AddHook(FramePhase phase, std::function<void()> hook) {
  hooks_.push_back(Hook{nextHookId_, phase, std::move(hook)});
  return nextHookId_++;
}

void Engine::RemoveHook(int id) {
  // Emptied rather than erased: a hook may remove itself while hooks run.
  for (Hook& hook : hooks_) {
    if (hook.id == id) hook.run = nullptr;
  }
}

void Engine::RunHooks(FramePhase phase) {
  const std::size_t count = hooks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (hooks_[i].phase != phase || !hooks_[i].run) continue;
    auto run = hooks_[i].run;  // the hook may add hooks, moving the list
    try {
      run();
    } catch (const std::exception& error) {
      Log::Error(std::string(error.what()) + "\n  in a frame hook");
    }
  }
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return !h.run; }), hooks_.end());
}

void Engine::RegisterScene(const std::string& name, std::function<void()> builder) {
  scenes_[name] = std::move(builder);
}

void Engine::LoadScene(const std::string& name) {
  AssertMainThread();
  if (!HasScene(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return;
  }
  pendingScene_ = name;
  sceneLoadPending_ = true;
}

void Engine::ApplySceneLoad() {
  sceneLoadPending_ = false;
  const std::string name = pendingScene_;
  world_->DestroyAll(/*keepKept=*/true);
  activeScene_ = name;
  levelLoadTime_ = time_.time;
  time_.timeSinceLevelLoad = 0;
  try {
    scenes_[name]();
  } catch (const std::exception& error) {
    Log::Error(std::string(error.what()) + "\n  while building the scene " + name);
  }
  RunHooks(FramePhase::SceneLoaded);
}

void Engine::BeginFrame() {
  const double now = clock_->Now();
  const double real = std::max(0.0, now - lastReal_);
  lastReal_ = now;
  time_.frameCount += 1;
  time_.inFrame = true;
  time_.realtimeSinceStartup = now;
  time_.unscaledDeltaTime = std::min(real, time_.maximumDeltaTime);
  time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
  time_.unscaledTime += time_.unscaledDeltaTime;
  time_.time += time_.deltaTime;
  time_.timeSinceLevelLoad = time_.time - levelLoadTime_;
}

void Engine::AssertMainThread() const {
#ifdef NDEBUG
  (void)owner_;  // checked in debug builds only
#endif
  assert(std::this_thread::get_id() == owner_ && "engine objects are main-thread only");
}

void Engine::Frame() {
  AssertMainThread();
  Engine* outer = current_;
  current_ = this;
  BeginFrame();

  if (sceneLoadPending_) ApplySceneLoad();

  fixedAccumulator_ += time_.deltaTime;
  const double frameDelta = time_.deltaTime;
  while (time_.fixedDeltaTime > 0 && fixedAccumulator_ >= time_.fixedDeltaTime) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    world_->RunFixedUpdate();
    RunHooks(FramePhase::FixedUpdate);
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
  }

  RunHooks(FramePhase::Input);
  world_->RunStart();
  world_->RunUpdate();
  RunHooks(FramePhase::Update);
  world_->ResumeRoutines(time_, /*atEndOfFrame=*/false);
  world_->RunLateUpdate();
  RunHooks(FramePhase::LateUpdate);
  world_->FlushDestroyed();
  time_.inFrame = false;  // an end-of-frame routine that waits again waits for the next frame
  world_->ResumeRoutines(time_, /*atEndOfFrame=*/true);
  RunHooks(FramePhase::EndOfFrame);
  current_ = outer;
}

void Engine::Quit() {
  AssertMainThread();
  quitRequested_ = true;
  if (quitSent_) return;
  quitSent_ = true;
  world_->BroadcastQuit();
}

void Engine::Pause(bool paused) { world_->BroadcastPause(paused); }

}  // namespace platform
