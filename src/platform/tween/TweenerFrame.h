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

// What a UI tweener does with its step, the same for both toolkits: sample;
// at the end of a once-style run sample the end with the end flag, call
// `onFinished`, send `callWhenFinished` (the tweener as argument) to
// `eventReceiver` (one without such a handler is no error), and disable the
// tweener when the run ended in its direction of travel.
template <class Tweener>
void ApplyTweenerStep(Tweener& tweener, const TweenCycle::Step& step) {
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

// One frame of a UI tweener: advance the cycle on the clocks `now` read and
// apply the step.
template <class Tweener>
void RunTweenerFrame(Tweener& tweener, RealTimeDelta& clock, FrameClock& now) {
  ApplyTweenerStep(tweener, tweener.cycle.AdvanceFrame(clock, tweener.ignoreTimeScale, now));
}

// The same, reading the clocks now (a step outside the frame's pass).
template <class Tweener>
void RunTweenerFrame(Tweener& tweener, RealTimeDelta& clock) {
  FrameClock now = FrameClock::Read();
  RunTweenerFrame(tweener, clock, now);
}

// Logs what one tweener's step threw, as the frame logs a failed hook.
void LogTweenerFailure(const Object& tweener, const char* what);

// Runs `call` for `tweener`, logging what it throws.
template <class Call>
void GuardTweener(const Object& tweener, Call&& call) {
  try {
    call();
  } catch (const std::exception& error) {
    LogTweenerFailure(tweener, error.what());
  } catch (...) {
    LogTweenerFailure(tweener, "unknown exception");
  }
}

// How a pass reaches into one toolkit's tweeners (their clock and their
// subclass's hook are their own):
//   Step advance(Tweener&, FrameClock&)        the cycle's step on its clock
//   bool plain(const Tweener&)                 whether its sample only writes
//                                              its target (no user code runs)
//   void apply(Tweener&, float eased)          the subclass's hook, not at an end
template <class Advance, class Plain, class Apply>
struct TweenerPassAccess {
  Advance advance;
  Plain plain;
  Apply apply;
};

// The Update pass over a run of one toolkit's tweeners (the behaviours from
// behaviours[0] on whose class shares Tweener's pass runner), with the
// clocks read once for the whole run. It reads the list as it goes, so a
// tweener that leaves during the pass (its entry null) is passed over; the
// first behaviour of another kind ends the run. Returns how many entries it
// went past. A step that throws is logged and the run goes on.
//
// Plain tweeners in the middle of a run are taken a batch at a time: their
// steps first, then their eases, then their samples, so the easing runs as a
// tight loop. Nothing a plain sample does reaches another tweener, so this
// is the same as one after the other; every other step (an end, a delay, a
// tweener whose sample runs user code) first finishes the batch before it.
template <class Tweener, class Access>
std::size_t RunTweenerPass(std::uint32_t hook, GameBehaviour* const* behaviours, std::size_t count,
                           const Access& access) {
  if (hook != kHookUpdate) [[unlikely]] {
    // Not a hook the tweeners override: what the frame would have called.
    if (hook == kHookLateUpdate) behaviours[0]->LateUpdate();
    if (hook == kHookFixedUpdate) behaviours[0]->FixedUpdate();
    return 1;
  }
  constexpr std::size_t kBatch = 64;
  constexpr std::size_t kAhead = 8;
  Tweener* batch[kBatch];
  float factors[kBatch];
  std::size_t batched = 0;
  const auto flush = [&] {
    for (std::size_t k = 0; k < batched; ++k) factors[k] = batch[k]->cycle.Ease(factors[k]);
    for (std::size_t k = 0; k < batched; ++k) GuardTweener(*batch[k], [&] { access.apply(*batch[k], factors[k]); });
    batched = 0;
  };
  FrameClock now = FrameClock::Read();
  const ComponentType* accepted = nullptr;
  std::size_t at = 0;
  for (; at < count; ++at) {
    // The tweeners are scattered in memory: fetch one a few places ahead
    // while this one computes (a fetch never faults, whatever it is).
    if (at + kAhead < count) {
      if (const auto* ahead = reinterpret_cast<const char*>(behaviours[at + kAhead])) {
        for (std::size_t offset = 0; offset < sizeof(Tweener) + 64; offset += 64) __builtin_prefetch(ahead + offset);
      }
    }
    GameBehaviour* next = behaviours[at];
    if (next == nullptr) continue;
    if (const ComponentType* type = &next->type(); type != accepted) {
      if (type->passRunner != &Tweener::RunPass || !(type->passHooks & hook)) break;
      accepted = type;  // one class after another mostly: checked once
    }
    auto& tweener = static_cast<Tweener&>(*next);
    if (access.plain(tweener)) {
      const TweenCycle::Step step = access.advance(tweener, now);
      if (step.outcome == TweenCycle::Outcome::Sample) [[likely]] {
        batch[batched] = &tweener;
        factors[batched] = step.factor;
        if (++batched == kBatch) flush();
        continue;
      }
      if (step.outcome == TweenCycle::Outcome::Waiting) continue;
      flush();
      GuardTweener(tweener, [&] { ApplyTweenerStep(tweener, step); });
      continue;
    }
    flush();
    GuardTweener(tweener, [&] { ApplyTweenerStep(tweener, access.advance(tweener, now)); });
  }
  flush();
  return at;
}

}  // namespace platform::tween
