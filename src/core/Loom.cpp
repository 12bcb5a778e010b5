#include "core/Loom.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <string>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

int Loom::maxThreads = 20;
std::atomic<int> Loom::numThreads{0};
std::atomic<bool> Loom::initialized{false};
std::shared_ptr<std::thread> Loom::loomThread;
std::mutex Loom::currentLock;
std::shared_ptr<Loom> Loom::_current;

// Made as a service of the engine the Loom lives in; when that engine ends,
// the next use makes a new Loom in the next engine.
struct LoomRun {
  LoomRun() = default;
  LoomRun(const LoomRun&) = delete;
  LoomRun& operator=(const LoomRun&) = delete;
  ~LoomRun() {
    std::shared_ptr<Loom> last;
    {
      std::lock_guard lock(Loom::currentLock);
      last.swap(Loom::_current);
    }
    Loom::initialized.store(false, std::memory_order_release);
  }
};

namespace {

constexpr auto kFullPoolWait = std::chrono::milliseconds(100);

// The worker threads. A job goes to an idle worker, or to a new one when none
// is idle, so every admitted job runs at once; admission (RunAsync) keeps the
// number of jobs, and so of workers, within maxThreads. Workers wait for work
// until the process ends.
class WorkerPool {
 public:
  void Submit(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    queue_.push_back(std::move(job));
    if (idle_ > 0) {
      --idle_;
      lock.unlock();
      ready_.notify_one();
      return;
    }
    lock.unlock();
    std::thread([this] { Work(); }).detach();
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ready_.wait(lock, [this] { return !queue_.empty(); });
      std::function<void()> job = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      job();  // catches everything itself
      job = nullptr;
      lock.lock();
      // Idle before the slot is free, so a job admitted into that slot finds
      // this worker rather than starting another.
      ++idle_;
      Loom::numThreads.fetch_sub(1, std::memory_order_acq_rel);
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  int idle_ = 0;  // workers free for a new job and not yet given one
};

// Never destroyed: workers may still be waiting at exit.
WorkerPool& Pool() {
  static WorkerPool* const pool = new WorkerPool;
  return *pool;
}

}  // namespace

std::shared_ptr<Loom> Loom::Current() {
  Initialize();
  std::lock_guard lock(currentLock);
  return _current;
}

void Loom::Initialize() {
  if (initialized.load(std::memory_order_acquire)) return;
  if (!platform::Application::isPlaying()) return;
  initialized.store(true, std::memory_order_release);
  auto object = platform::GameObject::Create("Loom");
  auto loom = object->AddComponent<Loom>();
  {
    std::lock_guard lock(currentLock);
    _current = loom;
  }
  platform::Object::DontDestroyOnLoad(object.get());
}

void Loom::Awake() {
  if (platform::Engine* engine = platform::Engine::Current()) engine->Service<LoomRun>();
  {
    std::lock_guard lock(currentLock);
    _current = std::static_pointer_cast<Loom>(shared_from_this());
  }
  initialized.store(true, std::memory_order_release);
}

void Loom::OnDisable() {
  std::shared_ptr<Loom> self;
  std::lock_guard lock(currentLock);
  if (_current.get() == this) self.swap(_current);
}

std::shared_ptr<std::thread> Loom::RunAsync(std::function<void()> a) {
  Initialize();
  // The scripts may set any number; below one no job could ever start and
  // this wait would never end, so the pool always admits at least one.
  const int limit = std::max(1, maxThreads);
  int running = numThreads.load(std::memory_order_acquire);
  for (;;) {
    if (running < limit) {
      if (numThreads.compare_exchange_weak(running, running + 1, std::memory_order_acq_rel,
                                           std::memory_order_acquire)) {
        break;
      }
      continue;  // `running` now holds the fresh count
    }
    std::this_thread::sleep_for(kFullPoolWait);
    running = numThreads.load(std::memory_order_acquire);
  }
  Pool().Submit([a = std::move(a)] {
    try {
      if (a) a();
    } catch (const std::exception& error) {
      platform::Log::Error(std::string(error.what()) + "\n  in a worker job");
    } catch (...) {
      platform::Log::Error("unknown exception\n  in a worker job");
    }
  });
  return nullptr;
}

void Loom::RunPolled(std::shared_ptr<PolledJob> job, std::function<void(PolledJob&)> body) {
  if (!job) return;
  RunAsync([job = std::move(job), body = std::move(body)] {
    try {
      if (body) body(*job);
      job->Complete();
    } catch (const std::exception& error) {
      platform::Log::Error(std::string(error.what()) + "\n  in a worker job");
      job->Fail(error.what());
    } catch (...) {
      platform::Log::Error("unknown exception\n  in a worker job");
      job->Fail("unknown exception");
    }
  });
}

void Loom::QueueOnMainThread(Action taction, platform::Value tparam) {
  QueueOnMainThread(std::move(taction), std::move(tparam), 0.0f);
}

void Loom::QueueOnMainThread(Action taction, platform::Value tparam, float time) {
  const std::shared_ptr<Loom> loom = Current();
  if (!loom) {
    platform::Log::Warning("Loom: no running Loom, a main-thread action is dropped");
    return;
  }
  if (time != 0) {
    const auto due = static_cast<float>(platform::Time::time() + time);
    std::lock_guard lock(loom->delayedLock_);
    loom->_delayed.push_back(DelayedQueueItem{due, std::move(taction), std::move(tparam)});
  } else {
    std::lock_guard lock(loom->actionsLock_);
    loom->_actions.push_back(NoDelayedQueueItem{std::move(taction), std::move(tparam)});
  }
}

void Loom::Stop() {
  if (loomThread && loomThread->joinable()) {
    loomThread->detach();
    platform::Log::Warning("Loom.Stop: a thread cannot be aborted; it is let go");
  } else {
    platform::Log::Warning("Loom.Stop: there is no thread to abort");
  }
  loomThread.reset();
}

void Loom::RunAction(const Action& action, const platform::Value& param) {
  try {
    if (action) action(param);
  } catch (const std::exception& error) {
    platform::Log::Error(std::string(error.what()) + "\n  in a main-thread action");
  } catch (...) {
    platform::Log::Error("unknown exception\n  in a main-thread action");
  }
}

void Loom::Update() {
  {
    std::lock_guard lock(actionsLock_);
    _currentActions.clear();
    _currentActions.swap(_actions);
  }
  for (const NoDelayedQueueItem& item : _currentActions) RunAction(item.action, item.param);
  _currentActions.clear();

  {
    std::lock_guard lock(delayedLock_);
    _currentDelayed.clear();
    if (!_delayed.empty()) {
      const auto now = static_cast<float>(platform::Time::time());
      std::erase_if(_delayed, [&](DelayedQueueItem& item) {
        if (item.time > now) return false;
        _currentDelayed.push_back(std::move(item));
        return true;
      });
    }
  }
  for (const DelayedQueueItem& item : _currentDelayed) RunAction(item.action, item.param);
  _currentDelayed.clear();
}
