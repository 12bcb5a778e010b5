#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/runtime/Delegate.h"

// Runs a no-argument function later on the main thread: after a number of
// frame ticks (Add) or after seconds of real time (AddTime). A call may name
// an owner component; a call whose owner is destroyed by the time it is due
// is dropped. A call can be unique per owner and function, and a queued call
// can be cancelled through its handle.
//
// The tick runs from the per-frame registry's step-sequence list, registered
// on the first Add or AddTime. Its state follows the running engine: queued
// calls, the tick count and the registration belong to the engine the tick
// was registered on, and are dropped when that engine ends, so a later engine
// (tests make many; an app restart makes a new one) starts afresh and gets
// its own tick on its first Add.
//
// Main thread only, except AddInThread (and isMainThread), which any thread
// may call; for their sake the frame list is guarded by one lock, never held
// while a call runs.
class FrameDelayCall {
 public:
  using DelayCall = platform::Delegate<void()>;

  // A queued frame call.
  struct CallObj {
    DelayCall call;
    std::function<void()> _call;  // the plain action of AddInThread
    std::int32_t frame = 0;       // the tick count at which it is due
    bool isMN = false;            // an owner was given
    platform::Handle<platform::Component> mn;
  };
  // A queued timed call.
  struct CallTimeObj {
    DelayCall call;
    std::function<void()> _call;
    float time = 0;  // seconds of real time since start-up at which it is due
    bool isMN = false;
    platform::Handle<platform::Component> mn;
  };

  static std::atomic<bool> inited;
  static std::int32_t counter;  // ticks done so far; written under the frame-list lock
  static std::vector<std::shared_ptr<CallObj>> calls;  // guarded by the frame-list lock
  static std::vector<std::shared_ptr<CallTimeObj>> calltimes;
  static std::atomic<std::thread::id> mainThread;

  // Queues `call` for the first tick at which `counter` has reached its value
  // now plus `delayframes`. With isUnique, a queued call of the same owner
  // (a destroyed owner counts as none) and function is returned instead, its
  // due tick moved when isReplace.
  static std::shared_ptr<CallObj> Add(DelayCall call, int delayframes,
                                      const std::shared_ptr<platform::Component>& mn = nullptr,
                                      bool isUnique = false, bool isReplace = false);
  // The same, due once `delayTime` seconds of real time have passed.
  static std::shared_ptr<CallTimeObj> AddTime(DelayCall call, float delayTime,
                                              const std::shared_ptr<platform::Component>& mn = nullptr,
                                              bool isUnique = false, bool isReplace = false);
  // Unqueue a call; a null handle or one no longer queued changes nothing.
  static void remove(const std::shared_ptr<CallObj>& call);
  static void removeTime(const std::shared_ptr<CallTimeObj>& call);

  // The tick: one more tick counted, then every due call runs.
  static void OnUpdate(float delta);
  // Registers the tick on the registry's update list instead, once.
  static void init();
  // Whether this is the thread that registered the tick; before any
  // registration logs "no inited use!!!" and answers false.
  static bool isMainThread();
  // From any thread: runs `call` now when on the main thread with no delay,
  // else queues it like Add with no owner.
  static void AddInThread(std::function<void()> call, int delayframes);
  // Waits `time` seconds of game time once, then ends.
  static platform::Routine waitForSeconds(float time);

 private:
  friend struct FrameDelayCallTick;
  enum class TickList { Update, StepSequence };
  static void RegisterTick(TickList list);
  static void Reset();
  static void Run(const std::function<void()>& action, const DelayCall& call);
  static std::mutex callsLock;
};
