// Handing an empty job to the worker pool and waiting until it has run,
// beside the same hand-off to one thread already waiting on a condition
// variable: the honest floor, since the pool's workers are waiting threads
// too (creating and joining a thread per job would be a far slower floor and
// flatter the ratio). Both callers wait for the job the same way.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "BenchRatio.h"
#include "core/Loom.h"

namespace {

void AwaitRun(const std::atomic<bool>& ran) {
  while (!ran.load(std::memory_order_acquire)) std::this_thread::yield();
}

void BM_LoomRunAsync(benchmark::State& state) {
  std::atomic<bool> ran{false};
  for (auto _ : state) {
    ran.store(false, std::memory_order_relaxed);
    Loom::RunAsync([&ran] { ran.store(true, std::memory_order_release); });
    AwaitRun(ran);
  }
}
BENCHMARK(BM_LoomRunAsync)->UseRealTime();

// The floor: one thread waiting for a job under a lock and a condition variable.
class OneWaitingThread {
 public:
  OneWaitingThread()
      : thread_([this] {
          std::unique_lock lock(mutex_);
          for (;;) {
            ready_.wait(lock, [this] { return job_ || stop_; });
            if (stop_) return;
            std::function<void()> job = std::move(job_);
            job_ = nullptr;
            lock.unlock();
            job();
            lock.lock();
          }
        }) {}
  ~OneWaitingThread() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    ready_.notify_one();
    thread_.join();
  }
  void Hand(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      job_ = std::move(job);
    }
    ready_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::function<void()> job_;
  bool stop_ = false;
  std::thread thread_;
};

void BM_HandOffToAWaitingThread(benchmark::State& state) {
  OneWaitingThread worker;
  std::atomic<bool> ran{false};
  for (auto _ : state) {
    ran.store(false, std::memory_order_relaxed);
    worker.Hand([&ran] { ran.store(true, std::memory_order_release); });
    AwaitRun(ran);
  }
}
BENCHMARK(BM_HandOffToAWaitingThread)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_LoomRunAsync/real_time", "BM_HandOffToAWaitingThread/real_time"}});
}
