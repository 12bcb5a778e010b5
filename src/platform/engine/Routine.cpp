#include "platform/engine/Routine.h"

#include <exception>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace platform {

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
  RoutineTask* task = parent.promise().task;
  Handle child = Release();
  child.promise().task = task;
  task->stack.push_back(child);
  return child;  // the nested routine's first step runs now
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& error) {
    Log::Error(std::string(error.what()) + "\n  in a routine");
  } catch (...) {
    Log::Error("unknown exception\n  in a routine");
  }
  if (task) detail::FailTask(*task);
}

namespace detail {

void SuspendTask(RoutineTask& task, RoutineWait wait, double seconds, std::function<bool()> condition) {
  Engine* engine = Engine::Current();
  const TimeState* time = engine ? &engine->time() : nullptr;
  const long frame = time ? time->frameCount : 0;
  task.wait = wait;
  switch (wait) {
    case RoutineWait::NextFrame: task.eligibleFrame = frame + 1; break;
    // Within a frame, the end of this one; between frames (or from an
    // end-of-frame step), the end of the next.
    case RoutineWait::EndOfFrame: task.eligibleFrame = time && time->inFrame ? frame : frame + 1; break;
    case RoutineWait::Seconds: task.until = (time ? time->time : 0) + seconds; break;
    case RoutineWait::RealSeconds: task.until = (engine ? engine->clock().Now() : 0) + seconds; break;
    case RoutineWait::Until: task.condition = std::move(condition); break;
    case RoutineWait::None: break;
  }
}

std::coroutine_handle<> FinishFrame(Routine::Handle finished) noexcept {
  RoutineTask* task = finished.promise().task;
  if (!task) return std::noop_coroutine();
  task->stack.pop_back();
  finished.destroy();
  if (task->cancelled) return std::noop_coroutine();
  if (task->stack.empty()) {
    task->finished = true;
    return std::noop_coroutine();
  }
  return task->stack.back();  // the awaiting routine goes on
}

void FailTask(RoutineTask& task) { task.cancelled = true; }

}  // namespace detail
}  // namespace platform
