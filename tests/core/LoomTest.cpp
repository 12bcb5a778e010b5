#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/Loom.h"
#include "core/PolledJob.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/runtime/Value.h"
#include "support/Eventually.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

using platform::GameObject;
using platform::Value;

namespace {

using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

using support::Eventually;

// Holds jobs until let through, one at a time or all at once.
class Gate {
 public:
  void Pass() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return open_ || permits_ > 0; });
    if (!open_) --permits_;
  }
  void LetOneThrough() {
    std::lock_guard lock(mutex_);
    ++permits_;
    changed_.notify_all();
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int permits_ = 0;
  bool open_ = false;
};

// Jobs held at a gate that note how many jobs were running as they began.
struct HeldJobs {
  Gate gate;
  std::atomic<int> started{0};
  std::atomic<int> ended{0};
  std::atomic<int> peak{0};

  std::function<void()> Job() {
    return [this] {
      const int running = Loom::numThreads.load();
      int seen = peak.load();
      while (running > seen && !peak.compare_exchange_weak(seen, running)) {
      }
      started.fetch_add(1);
      gate.Pass();
      ended.fetch_add(1);
    };
  }
};

struct SumJob : PolledJob {
  int sum = 0;
};

class LoomTest : public ::testing::Test {
 protected:
  LoomTest() { Loom::Initialize(); }
  ~LoomTest() override {
    EXPECT_TRUE(Eventually([] { return Loom::numThreads.load() == 0; }));
    Loom::maxThreads = 20;
  }

  Loom::Action Note(std::string label) {
    return [this, label](Value v) { calls.push_back(label + (v.IsNull() ? "" : "=" + v.ToString())); };
  }

  std::optional<support::FrameDriver> driver{std::in_place};
  support::LogCapture log;
  Calls calls;
};

TEST_F(LoomTest, TheLoomIsOneKeptObjectPerEngine) {
  const std::shared_ptr<Loom> loom = Loom::Current();
  ASSERT_NE(loom, nullptr);
  EXPECT_EQ(loom->name(), "Loom");
  EXPECT_TRUE(Loom::initialized);
  Loom::Initialize();
  EXPECT_EQ(Loom::Current(), loom);
  driver->engine().RegisterScene("Hall", [] {});
  driver->engine().LoadScene("Hall");
  driver->step();
  EXPECT_TRUE(loom->IsAlive());

  driver.reset();
  EXPECT_FALSE(Loom::initialized);
  driver.emplace();
  const std::shared_ptr<Loom> next = Loom::Current();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, loom);
  EXPECT_TRUE(next->IsAlive());
}

TEST_F(LoomTest, ActionsQueuedInOneFrameRunInOrderInTheNextAndAFailureSkipsOnlyItself) {
  Loom::QueueOnMainThread(Note("a"), Value(1));
  Loom::QueueOnMainThread([](Value) { throw std::runtime_error("action failed"); }, Value());
  Loom::QueueOnMainThread(
      [this](Value) {
        calls.push_back("c");
        Loom::QueueOnMainThread(Note("queued while running"), Value());
      },
      Value());
  EXPECT_TRUE(calls.empty());
  driver->step();
  EXPECT_EQ(calls, (Calls{"a=1", "c"}));
  EXPECT_EQ(log.Count("action failed\n  in a main-thread action"), 1);
  driver->step();
  EXPECT_EQ(calls, (Calls{"a=1", "c", "queued while running"}));
}

TEST_F(LoomTest, AnActionQueuedOnAWorkerRunsOnTheMainThreadAtTheNextFrame) {
  std::thread::id ranOn;
  auto job = std::make_shared<PolledJob>();
  Loom::RunPolled(job, [&](PolledJob&) {
    Loom::QueueOnMainThread(
        [&](Value v) {
          ranOn = std::this_thread::get_id();
          calls.push_back(v.ToString());
        },
        Value("from a worker"));
  });
  ASSERT_TRUE(Eventually([&] { return job->IsDone(); }));
  EXPECT_TRUE(calls.empty());
  driver->step();
  EXPECT_EQ(calls, (Calls{"from a worker"}));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(LoomTest, ADelayedActionWaitsForTheGameClock) {
  Loom::QueueOnMainThread(Note("two seconds"), Value(), 2.0f);
  Loom::QueueOnMainThread(Note("negative"), Value(), -1.0f);
  driver->step(0.25);
  EXPECT_EQ(calls, (Calls{"negative"}));
  driver->steps(3, 0.25);
  platform::Time::SetTimeScale(0);  // paused: real time passes, the game clock does not
  driver->steps(8, 0.25);
  EXPECT_EQ(calls.size(), 1u);
  platform::Time::SetTimeScale(1);
  driver->steps(3, 0.25);
  EXPECT_EQ(calls.size(), 1u);
  driver->step(0.25);
  EXPECT_EQ(calls, (Calls{"negative", "two seconds"}));
}

TEST_F(LoomTest, AFullPoolHoldsTheNextCallerUntilAJobEnds) {
  for (const int cap : {20, 1}) {
    SCOPED_TRACE("maxThreads " + std::to_string(cap));
    Loom::maxThreads = cap;
    HeldJobs held;
    for (int i = 0; i < cap; ++i) EXPECT_EQ(Loom::RunAsync(held.Job()), nullptr);
    ASSERT_TRUE(Eventually([&] { return held.started.load() == cap; }));
    EXPECT_EQ(Loom::numThreads.load(), cap);

    std::atomic<bool> returned{false};
    std::atomic<int> endedWhenAdmitted{-1};
    std::thread caller([&] {
      Loom::RunAsync(held.Job());
      endedWhenAdmitted = held.ended.load();
      returned = true;
    });
    EXPECT_FALSE(Eventually([&] { return returned.load(); }, 300ms));
    held.gate.LetOneThrough();
    caller.join();
    EXPECT_GE(endedWhenAdmitted.load(), 1);
    held.gate.Open();
    ASSERT_TRUE(Eventually([&] { return held.ended.load() == cap + 1 && Loom::numThreads.load() == 0; }));
    EXPECT_EQ(held.peak.load(), cap);
  }
}

// A cap below one would leave every caller waiting for a slot that can never
// come; the pool admits one job at a time instead.
TEST_F(LoomTest, JobsRunWhateverMaxThreadsIsSetTo) {
  for (const int cap : {0, -5}) {
    SCOPED_TRACE("maxThreads " + std::to_string(cap));
    Loom::maxThreads = cap;
    // Shared and detached: a caller stuck for ever must not take the test
    // runner with it.
    auto ran = std::make_shared<std::atomic<int>>(0);
    auto returned = std::make_shared<std::atomic<bool>>(false);
    std::thread([ran, returned] {
      for (int i = 0; i < 3; ++i) Loom::RunAsync([ran] { ran->fetch_add(1); });
      returned->store(true);
    }).detach();
    EXPECT_TRUE(Eventually([&] { return returned->load() && ran->load() == 3; }, 5s))
        << "RunAsync still waiting for a free slot";
    EXPECT_TRUE(Eventually([] { return Loom::numThreads.load() == 0; }));
  }
}

TEST_F(LoomTest, CallersOnSeveralThreadsNeverRunMoreJobsThanTheCap) {
  Loom::maxThreads = 8;
  HeldJobs held;
  std::vector<std::thread> callers;
  for (int t = 0; t < 3; ++t) {
    callers.emplace_back([&] {
      for (int i = 0; i < 5; ++i) Loom::RunAsync(held.Job());
    });
  }
  ASSERT_TRUE(Eventually([&] { return held.started.load() == 8; }));
  held.gate.Open();
  for (std::thread& caller : callers) caller.join();
  ASSERT_TRUE(Eventually([&] { return held.ended.load() == 15 && Loom::numThreads.load() == 0; }));
  EXPECT_LE(held.peak.load(), 8);
}

TEST_F(LoomTest, AJobThatThrowsIsLoggedAndReleasesItsSlot) {
  const int before = Loom::numThreads.load();
  Loom::RunAsync([] { throw std::runtime_error("md5 of a missing file"); });
  ASSERT_TRUE(Eventually([&] { return log.Has("md5 of a missing file\n  in a worker job"); }));
  EXPECT_TRUE(Eventually([&] { return Loom::numThreads.load() == before; }));
}

TEST_F(LoomTest, APolledJobAlwaysCompletesAndAFailedOneCarriesItsError) {
  auto good = std::make_shared<SumJob>();
  Loom::RunPolled(good, [](PolledJob& job) { static_cast<SumJob&>(job).sum = 42; });
  auto bad = std::make_shared<SumJob>();
  Loom::RunPolled(bad, [](PolledJob& job) {
    static_cast<SumJob&>(job).sum = 1;
    throw std::runtime_error("disk full");
  });
  // Polled once per frame, as the resource jobs are.
  for (int frame = 0; !(good->IsDone() && bad->IsDone()) && frame < 10000; ++frame) {
    driver->step();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(good->IsDone());
  EXPECT_FALSE(good->failed);
  EXPECT_EQ(good->sum, 42);
  ASSERT_TRUE(bad->IsDone());
  EXPECT_TRUE(bad->failed);
  EXPECT_EQ(bad->error, "disk full");
  EXPECT_EQ(log.Count("disk full\n  in a worker job"), 1);
}

TEST_F(LoomTest, ADisabledLoomIsNoLongerCurrentAndItsQueueIsClosed) {
  std::shared_ptr<Loom> loom = Loom::Current();
  loom->SetEnabled(false);
  EXPECT_EQ(Loom::Current(), nullptr);
  Loom::QueueOnMainThread(Note("dropped"), Value());
  EXPECT_TRUE(log.Has("Loom: no running Loom, a main-thread action is dropped"));
  loom->SetEnabled(true);
  driver->step();
  EXPECT_TRUE(calls.empty());
}

TEST_F(LoomTest, StopLogsThatNoThreadCanBeAbortedAndClearsTheReference) {
  Loom::Stop();
  EXPECT_TRUE(log.Has("Loom.Stop: there is no thread to abort"));
  Loom::loomThread = std::make_shared<std::thread>([] {});
  EXPECT_NO_THROW(Loom::Stop());
  EXPECT_EQ(Loom::loomThread, nullptr);
  EXPECT_TRUE(log.Has("Loom.Stop: a thread cannot be aborted; it is let go"));
}

}  // namespace
