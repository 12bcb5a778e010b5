#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Messages.h"
#include "platform/runtime/Value.h"
#include "platform/tween/TweenCycle.h"

namespace platform::tween {

// One frame of a UI tweener, the same for both toolkits: advance the cycle
// on the clocks `now` read, sample, and at the end of a once-style run sample
// the end with the end flag, call `onFinished`, send `callWhenFinished` (the
// tweener as argument) to `eventReceiver` (one without such a handler is no
// error), and disable the tweener when the run ended in its direction of
// travel.
template <class Tweener>
void RunTweenerFrame(Tweener& tweener, RealTimeDelta& clock, const FrameClock& now) {
  const TweenCycle::Step step = tweener.cycle.AdvanceFrame(clock, tweener.ignoreTimeScale, now);
  if (step.outcome == TweenCycle::Outcome::Sample) [[likely]] {
    tweener.Sample(step.factor, false);
    return;
  }
  if (step.outcome == TweenCycle::Outcome::Waiting) return;
  tweener.Sample(step.factor, true);
  if (tweener.onFinished) tweener.onFinished(&tweener);
  if (tweener.eventReceiver && !tweener.callWhenFinished.empty()) {
    tweener.eventReceiver->SendMessage(tweener.callWhenFinished,
                                       Value(std::static_pointer_cast<Tweener>(tweener.shared_from_this())),
                                       SendMessageOptions::DontRequireReceiver);
  }
  if (tweener.cycle.EndedForward()) tweener.SetEnabled(false);
}

// The same, reading the clocks now (a step outside the frame's pass).
template <class Tweener>
void RunTweenerFrame(Tweener& tweener, RealTimeDelta& clock) {
  RunTweenerFrame(tweener, clock, FrameClock::Read());
}

// Logs what one tweener's step threw, as the frame logs a failed hook.
void LogTweenerFailure(const Object& tweener, const char* what);

// The Update pass over a run of one toolkit's tweeners (the behaviours from
// behaviours[0] on whose class shares Tweener's pass runner), with the
// clocks read once for the whole run: `step(tweener, now)` for each. It
// reads the list as it goes, so a tweener that leaves during the pass (its
// entry null) is passed over; the first behaviour of another kind ends the
// run. Returns how many entries it went past. A step that throws is logged
// and the run goes on.
template <class Tweener, class StepOne>
std::size_t RunTweenerPass(std::uint32_t hook, GameBehaviour* const* behaviours, std::size_t count, StepOne step) {
  if (hook != kHookUpdate) [[unlikely]] {
    // Not a hook the tweeners override: what the frame would have called.
    if (hook == kHookLateUpdate) behaviours[0]->LateUpdate();
    if (hook == kHookFixedUpdate) behaviours[0]->FixedUpdate();
    return 1;
  }
  const FrameClock now = FrameClock::Read();
  std::size_t at = 0;
  for (; at < count; ++at) {
    GameBehaviour* next = behaviours[at];
    if (next == nullptr) continue;
    const ComponentType& type = next->type();
    if (type.passRunner != &Tweener::RunPass || !(type.passHooks & hook)) break;
    auto& tweener = static_cast<Tweener&>(*next);
    try {
      step(tweener, now);
    } catch (const std::exception& error) {
      LogTweenerFailure(tweener, error.what());
    } catch (...) {
      LogTweenerFailure(tweener, "unknown exception");
    }
  }
  return at;
}

}  // namespace platform::tween
