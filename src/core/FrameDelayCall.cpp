#include "core/FrameDelayCall.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/atlas/UpdateManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

std::atomic<bool> FrameDelayCall::inited{false};
std::int32_t FrameDelayCall::counter = 0;
std::vector<std::shared_ptr<FrameDelayCall::CallObj>> FrameDelayCall::calls;
std::vector<std::shared_ptr<FrameDelayCall::CallTimeObj>> FrameDelayCall::calltimes;
std::atomic<std::thread::id> FrameDelayCall::mainThread{};
std::mutex FrameDelayCall::callsLock;

// Made with the tick's registration as a service of that engine; the engine
// drops it when it ends, and with it the state of that run.
struct FrameDelayCallTick {
  FrameDelayCallTick() = default;
  FrameDelayCallTick(const FrameDelayCallTick&) = delete;
  FrameDelayCallTick& operator=(const FrameDelayCallTick&) = delete;
  ~FrameDelayCallTick() { FrameDelayCall::Reset(); }
};

void FrameDelayCall::RegisterTick(TickList list) {
  platform::UpdateManager* manager = platform::UpdateManager::Current();
  if (!manager) return;  // no engine yet: the first Add under one registers
  platform::Engine::Current()->Service<FrameDelayCallTick>();
  mainThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  inited.store(true, std::memory_order_release);
  const platform::UpdateManager::OnUpdate tick(&FrameDelayCall::OnUpdate);
  if (list == TickList::Update) {
    platform::UpdateManager::AddUpdate(nullptr, 0, tick);
  } else {
    platform::UpdateManager::AddCoroutine(nullptr, 0, tick);
  }
}

void FrameDelayCall::Reset() {
  std::vector<std::shared_ptr<CallObj>> frameCalls;
  {
    std::lock_guard lock(callsLock);
    frameCalls.swap(calls);
    counter = 0;
  }
  std::vector<std::shared_ptr<CallTimeObj>> timedCalls;
  timedCalls.swap(calltimes);
  inited.store(false, std::memory_order_release);
  mainThread.store(std::thread::id{}, std::memory_order_relaxed);
  // The dropped calls go here, outside the lock: what they hold may call back.
}

void FrameDelayCall::init() {
  if (inited.load(std::memory_order_acquire)) return;
  RegisterTick(TickList::Update);
}

bool FrameDelayCall::isMainThread() {
  if (!inited.load(std::memory_order_acquire)) {
    platform::Log::Error("no inited use!!!");
    return false;
  }
  return std::this_thread::get_id() == mainThread.load(std::memory_order_relaxed);
}

std::shared_ptr<FrameDelayCall::CallObj> FrameDelayCall::Add(DelayCall call, int delayframes,
                                                             const std::shared_ptr<platform::Component>& mn,
                                                             bool isUnique, bool isReplace) {
  if (!inited.load(std::memory_order_acquire)) RegisterTick(TickList::StepSequence);
  const platform::Handle<platform::Component> owner(mn);
  std::lock_guard lock(callsLock);
  if (isUnique) {
    for (const auto& queued : calls) {
      if (queued->mn == owner && queued->call == call) {
        if (isReplace) queued->frame = counter + delayframes;
        return queued;
      }
    }
  }
  auto queued = std::make_shared<CallObj>();
  queued->call = std::move(call);
  queued->frame = counter + delayframes;
  queued->isMN = mn != nullptr;
  queued->mn = owner;
  calls.push_back(queued);
  return queued;
}

std::shared_ptr<FrameDelayCall::CallTimeObj> FrameDelayCall::AddTime(DelayCall call, float delayTime,
                                                                     const std::shared_ptr<platform::Component>& mn,
                                                                     bool isUnique, bool isReplace) {
  if (!inited.load(std::memory_order_acquire)) RegisterTick(TickList::StepSequence);
  const platform::Handle<platform::Component> owner(mn);
  const auto due = static_cast<float>(platform::Time::realtimeSinceStartup() + delayTime);
  if (isUnique) {
    for (const auto& queued : calltimes) {
      if (queued->mn == owner && queued->call == call) {
        if (isReplace) queued->time = due;
        return queued;
      }
    }
  }
  auto queued = std::make_shared<CallTimeObj>();
  queued->call = std::move(call);
  queued->time = due;
  queued->isMN = mn != nullptr;
  queued->mn = owner;
  calltimes.push_back(queued);
  return queued;
}

void FrameDelayCall::remove(const std::shared_ptr<CallObj>& call) {
  if (!call) return;
  std::lock_guard lock(callsLock);
  for (auto it = calls.begin(); it != calls.end(); ++it) {
    if (*it == call) {
      calls.erase(it);
      return;
    }
  }
}

void FrameDelayCall::removeTime(const std::shared_ptr<CallTimeObj>& call) {
  if (!call) return;
  for (auto it = calltimes.begin(); it != calltimes.end(); ++it) {
    if (*it == call) {
      calltimes.erase(it);
      return;
    }
  }
}

void FrameDelayCall::Run(const std::function<void()>& action, const DelayCall& call) {
  try {
    if (action) {
      action();
    } else if (call) {
      call();
    }
  } catch (const std::exception& error) {
    platform::Log::Error(std::string(error.what()) + "\n  in a deferred call");
  } catch (...) {
    platform::Log::Error("unknown exception\n  in a deferred call");
  }
}

void FrameDelayCall::OnUpdate(float /*delta*/) {
  std::unique_lock lock(callsLock);
  const std::int32_t now = ++counter;
  // By index, reading the size before each step: calls queued by a call that
  // runs in this walk are visited in it. The lock is held across entries
  // that are not due and let go while a call runs.
  for (std::size_t i = 0;;) {
    const std::size_t size = calls.size();
    while (i < size && calls[i]->frame > now) ++i;
    if (i >= size) break;
    std::shared_ptr<CallObj> due = std::move(calls[i]);
    calls.erase(calls.begin() + static_cast<std::ptrdiff_t>(i));
    lock.unlock();
    if (!due->isMN || due->mn) Run(due->_call, due->call);
    due.reset();
    lock.lock();
  }
  lock.unlock();

  for (std::size_t i = 0; i < calltimes.size();) {
    if (calltimes[i]->time > static_cast<float>(platform::Time::realtimeSinceStartup())) {
      ++i;
      continue;
    }
    std::shared_ptr<CallTimeObj> due = std::move(calltimes[i]);
    calltimes.erase(calltimes.begin() + static_cast<std::ptrdiff_t>(i));
    if (!due->isMN || due->mn) Run(due->_call, due->call);
  }
}

void FrameDelayCall::AddInThread(std::function<void()> call, int delayframes) {
  if (delayframes == 0 && isMainThread()) {
    Run(call, {});
    return;
  }
  auto queued = std::make_shared<CallObj>();
  queued->_call = std::move(call);
  std::lock_guard lock(callsLock);
  queued->frame = counter + delayframes;
  calls.push_back(std::move(queued));
}

platform::Routine FrameDelayCall::waitForSeconds(float time) { co_await platform::WaitForSeconds{time}; }
