#pragma once

#include <memory>

#include "platform/engine/Messages.h"
#include "platform/runtime/Value.h"
#include "platform/tween/TweenCycle.h"

namespace platform::tween {

// One frame of a UI tweener, the same for both toolkits: advance the cycle,
// sample, and at the end of a once-style run sample the end with the end
// flag, call `onFinished`, send `callWhenFinished` (the tweener as argument)
// to `eventReceiver` (one without such a handler is no error), and disable
// the tweener when the run ended in its direction of travel.
template <class Tweener>
void RunTweenerFrame(Tweener& tweener, RealTimeDelta& clock) {
  const TweenCycle::Step step = tweener.cycle.AdvanceFrame(clock, tweener.ignoreTimeScale);
  if (step.outcome == TweenCycle::Outcome::Waiting) return;
  if (step.outcome == TweenCycle::Outcome::Sample) {
    tweener.Sample(step.factor, false);
    return;
  }
  tweener.Sample(step.factor, true);
  if (tweener.onFinished) tweener.onFinished(&tweener);
  if (tweener.eventReceiver && !tweener.callWhenFinished.empty()) {
    tweener.eventReceiver->SendMessage(tweener.callWhenFinished,
                                       Value(std::static_pointer_cast<Tweener>(tweener.shared_from_this())),
                                       SendMessageOptions::DontRequireReceiver);
  }
  if (tweener.cycle.EndedForward()) tweener.SetEnabled(false);
}

}  // namespace platform::tween
