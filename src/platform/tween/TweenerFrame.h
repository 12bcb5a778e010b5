#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <typeinfo>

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
//   array<const void*, 4> hot(const Tweener&)  where in it a step reads
//                                              (the start, the clock, the cycle)
template <class Advance, class Plain, class Apply, class Hot>
struct TweenerPassAccess {
  Advance advance;
  Plain plain;
  Apply apply;
  Hot hot;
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
  bool gentle[kBatch];  // eased by the common setting, noted while the tweener is at hand
  std::size_t batched = 0;
  const auto flush = [&] {
    for (std::size_t k = 0; k < batched; ++k) {
      factors[k] = gentle[k] ? TweenCycle::EaseGentlyInOut(factors[k]) : batch[k]->cycle.Ease(factors[k]);
    }
    for (std::size_t k = 0; k < batched; ++k) GuardTweener(*batch[k], [&] { access.apply(*batch[k], factors[k]); });
    batched = 0;
  };
  // Where a step reads, as offsets into the tweener: the same for every
  // tweener of the run's first class; a subclass's own fields follow.
  std::array<std::size_t, 5> hotLines{};
  {
    const auto& first = static_cast<const Tweener&>(*behaviours[0]);
    const auto* base = reinterpret_cast<const char*>(&first);
    const auto parts = access.hot(first);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      hotLines[i] = static_cast<std::size_t>(static_cast<const char*>(parts[i]) - base);
    }
    hotLines[parts.size()] = sizeof(Tweener);
  }
  FrameClock now = FrameClock::Read();
  const std::type_info* accepted = nullptr;
  std::size_t at = 0;
  for (; at < count; ++at) {
    // The tweeners are scattered in memory: fetch the parts a step reads of
    // one a few places ahead while this one computes (a fetch never faults,
    // whatever it is).
    if (at + kAhead < count) {
      if (const auto* ahead = reinterpret_cast<const char*>(behaviours[at + kAhead])) {
        for (const std::size_t offset : hotLines) __builtin_prefetch(ahead + offset);
      }
    }
    GameBehaviour* next = behaviours[at];
    if (next == nullptr) continue;
    // One class after another mostly: its registration is checked once.
    // (The class is known from the object's first bytes, which its hook's
    // call reads anyway; the registration sits further in.)
    if (const std::type_info* cls = &typeid(*next); cls != accepted) {
      const ComponentType& type = next->type();
      if (type.passRunner != &Tweener::RunPass || !(type.passHooks & hook)) break;
      accepted = cls;
    }
    auto& tweener = static_cast<Tweener&>(*next);
    if (access.plain(tweener)) {
      const TweenCycle::Step step = access.advance(tweener, now);
      if (step.outcome == TweenCycle::Outcome::Sample) [[likely]] {
        batch[batched] = &tweener;
        factors[batched] = step.factor;
        gentle[batched] = tweener.cycle.EasesGentlyInOut();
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
