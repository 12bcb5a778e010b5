#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

struct RoutineTask;

// A step sequence: a C++20 coroutine started by a component. Its first step
// runs inside StartCoroutine; each co_await below suspends it until the frame
// phase it names. It ends with its component.
//
//   Routine Blink() { for (;;) { Toggle(); co_await WaitForSeconds{0.5}; } }
class Routine {
 public:
  struct promise_type {
    RoutineTask* task = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept;
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // co_await of a nested routine runs it at once and resumes the caller when it ends.
  bool await_ready() const noexcept { return !handle_; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

// Resume in the next frame, after Update.
struct NextFrame {};
// Resume after this many seconds of scaled game time.
struct WaitForSeconds {
  double seconds = 0;
};
// Resume after this many seconds of real time.
struct WaitForSecondsRealtime {
  double seconds = 0;
};
// Resume at the end of this frame, after destroyed objects are gone.
struct EndOfFrame {};
// Resume in the first frame in which the condition holds (checked after Update).
struct WaitUntil {
  std::function<bool()> condition;
};

// Something that finishes later (a request, a load); routines can wait on it.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool isDone() const = 0;
};

enum class RoutineWait { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until };

// One running routine chain, owned by the engine's scheduler.
struct RoutineTask {
  std::vector<Routine::Handle> stack;  // root first, running leaf last
  RoutineWait wait = RoutineWait::None;
  long eligibleFrame = 0;  // NextFrame/EndOfFrame: earliest frame allowed to resume
  double until = 0;        // Seconds / RealSeconds deadline
  std::function<bool()> condition;
  const void* owner = nullptr;  // the component that started it
  int id = 0;
  bool running = false;
  bool cancelled = false;
  bool finished = false;
};

namespace detail {
void SuspendTask(RoutineTask& task, RoutineWait wait, double seconds, std::function<bool()> condition);
std::coroutine_handle<> FinishFrame(Routine::Handle finished) noexcept;
void FailTask(RoutineTask& task);

template <RoutineWait W>
struct WaitAwaiter {
  double seconds = 0;
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) {
    SuspendTask(*handle.promise().task, W, seconds, std::move(condition));
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

inline auto operator co_await(NextFrame) { return detail::WaitAwaiter<RoutineWait::NextFrame>{}; }
inline auto operator co_await(EndOfFrame) { return detail::WaitAwaiter<RoutineWait::EndOfFrame>{}; }
inline auto operator co_await(WaitForSeconds w) { return detail::WaitAwaiter<RoutineWait::Seconds>{w.seconds, {}}; }
inline auto operator co_await(WaitForSecondsRealtime w) {
  return detail::WaitAwaiter<RoutineWait::RealSeconds>{w.seconds, {}};
}
inline auto operator co_await(WaitUntil w) {
  return detail::WaitAwaiter<RoutineWait::Until>{0, std::move(w.condition)};
}
inline auto operator co_await(std::shared_ptr<AsyncOperation> op) {
  return detail::WaitAwaiter<RoutineWait::Until>{0, [op = std::move(op)] { return !op || op->isDone(); }};
}

inline auto Routine::promise_type::final_suspend() noexcept {
  struct Final {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle finished) noexcept { return detail::FinishFrame(finished); }
    void await_resume() const noexcept {}
  };
  return Final{};
}

}  // namespace platform
