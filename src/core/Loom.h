#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/PolledJob.h"
#include "platform/engine/Component.h"
#include "platform/runtime/Value.h"

// Runs work off the main thread and brings work back to it, on the kept
// object "Loom".
//
// RunAsync hands a job to the worker pool, with at most `maxThreads` jobs
// (never fewer than one) running at once; a caller that finds the pool full
// waits in 100 ms sleeps until a job ends.
// Jobs must not touch engine objects or the scripts; their results come back
// through fields the main thread polls (PolledJob, RunPolled) or through
// QueueOnMainThread. A job that throws is logged and still releases its slot.
//
// QueueOnMainThread queues a function of one value for the main thread, run
// by the component's Update at the next frame, or once the game clock has
// moved on by a delay (the game clock stops while the game is paused). From a
// worker only the undelayed form may be used, and the Loom must already
// exist (Initialize runs on the main thread on first use).
//
// The component follows the running engine: it belongs to the engine it was
// made in, and when that engine ends the next use makes a new one.
class Loom : public platform::GameBehaviour {
  PLATFORM_CLASS("Loom")

 public:
  using Action = std::function<void(platform::Value)>;

  struct NoDelayedQueueItem {
    Action action;
    platform::Value param;
  };
  struct DelayedQueueItem {
    float time = 0;  // game-clock seconds since start at which it is due
    Action action;
    platform::Value param;
  };

  // Jobs allowed at once; changed on the main thread only. A value below 1
  // counts as 1, so a job can always start.
  static int maxThreads;
  static std::atomic<int> numThreads;  // jobs admitted and not yet ended
  static std::atomic<bool> initialized;
  static std::shared_ptr<std::thread> loomThread;  // a dedicated thread; nothing sets it

  // Initialize, then the current component (or none).
  static std::shared_ptr<Loom> Current();
  // Makes the kept object "Loom" with its component, once, while the
  // application runs.
  static void Initialize();
  // Runs `a` on the worker pool once a slot is free, waiting for one in
  // 100 ms sleeps. Returns none (the pool owns its threads).
  static std::shared_ptr<std::thread> RunAsync(std::function<void()> a);
  // RunAsync for a polled job: runs `body(*job)`, then sets the job's
  // completion flag, with failed and the error's text when the body threw.
  static void RunPolled(std::shared_ptr<PolledJob> job, std::function<void(PolledJob&)> body);
  // `taction(tparam)` on the main thread at the next frame.
  static void QueueOnMainThread(Action taction, platform::Value tparam);
  // ... or, with a time other than 0, at the first frame at which the game
  // clock has moved on by `time` seconds (at the next one when negative).
  static void QueueOnMainThread(Action taction, platform::Value tparam, float time);
  // Lets go of `loomThread`; a thread cannot be aborted, so this only logs.
  static void Stop();

  void Awake() override;
  void OnDisable() override;
  // The main-thread pass.
  void Update() override;

 private:
  friend struct LoomRun;
  static void RunAction(const Action& action, const platform::Value& param);

  // The current component, or none; read from any thread under its lock.
  static std::mutex currentLock;
  static std::shared_ptr<Loom> _current;

  std::mutex actionsLock_;
  std::vector<NoDelayedQueueItem> _actions;
  std::mutex delayedLock_;
  std::vector<DelayedQueueItem> _delayed;
  std::vector<DelayedQueueItem> _currentDelayed;
  std::vector<NoDelayedQueueItem> _currentActions;
};
