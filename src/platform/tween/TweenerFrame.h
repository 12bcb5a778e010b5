#pragma once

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

// A class's own loop over a batch of its plain tweeners with their eased
// factors, in place of a call of its hook for each; it must not throw.
template <class Tweener>
using BatchSampler = void (*)(Tweener* const* tweeners, const float* eased, std::size_t count) noexcept;

// How a pass reaches into one toolkit's tweeners (their clock and their
// subclass's hook are their own):
//   Step advance(Tweener&, FrameClock&)        the cycle's step on its clock
//   bool plain(const Tweener&)                 whether its sample only writes
//                                              its target (no user code runs)
//   void apply(Tweener&, float eased)          the subclass's hook, not at an end
//   BatchSampler<Tweener> sampler(const Tweener&)
//                                              its class's batch loop, if any
//   array<const void*, 2> hot(const Tweener&)  the first and last byte of the
//                                              span a step reads (clock to cycle)
template <class Advance, class Plain, class Apply, class Sampler, class Hot>
struct TweenerPassAccess {
  Advance advance;
  Plain plain;
  Apply apply;
  Sampler sampler;
  Hot hot;
};
// Spelled out for compilers that deduce no aggregate's arguments.
template <class Advance, class Plain, class Apply, class Sampler, class Hot>
TweenerPassAccess(Advance, Plain, Apply, Sampler, Hot) -> TweenerPassAccess<Advance, Plain, Apply, Sampler, Hot>;

// A step that is not a plain sample, guarded; out of the pass's loop.
template <class Tweener>
[[gnu::noinline]] void ApplyGuardedStep(Tweener& tweener, TweenCycle::Step step) {
  GuardTweener(tweener, [&] { ApplyTweenerStep(tweener, step); });
}

// The Update pass over a run of one toolkit's tweeners (the behaviours from
// behaviours[0] on whose class shares Tweener's pass runner), with the
// clocks read once for the whole run. It reads the list as it goes, so a
// tweener that leaves during the pass (its entry null) is passed over; the
// first behaviour of another kind ends the run. Returns how many entries it
// went past. A step that throws is logged and the run goes on.
//
// Plain tweeners in the middle of a run are taken a batch at a time: their
// steps first, then their eases, then their samples, so the easing runs as a
// tight loop and a class with its own batch loop samples without a call per
// tweener. Nothing a plain sample does reaches another tweener, so this is
// the same as one after the other; every other step (an end, a delay, a
// tweener whose sample runs user code) first finishes the batch before it,
// and a batch holds tweeners of one class.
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
  BatchSampler<Tweener> sampler = nullptr;  // the batch's class's own loop
  const auto flush = [&] {
    // A batched factor is in 0..1 already: the ease's clamp of it is left out.
    for (std::size_t k = 0; k < batched; ++k) {
      factors[k] = gentle[k] ? TweenCycle::EaseGentlyInOutWithin(factors[k]) : batch[k]->cycle.Ease(factors[k]);
    }
    if (sampler != nullptr) {
      sampler(batch, factors, batched);
    } else {
      for (std::size_t k = 0; k < batched; ++k) GuardTweener(*batch[k], [&] { access.apply(*batch[k], factors[k]); });
    }
    batched = 0;
  };
  // Where a step reads, as offsets into the tweener (the same for every
  // tweener of the run's first class): its first bytes, the span from its
  // clock to the cycle's last field (its first byte, the one a line on and
  // its last byte reach every line of a span up to two lines long, as the
  // atlas tweener's is), and a subclass's own fields, which follow the
  // tweener's.
  std::size_t spanFirst = 0;
  std::size_t spanLast = 0;
  {
    const auto& first = static_cast<const Tweener&>(*behaviours[0]);
    const auto* base = reinterpret_cast<const char*>(&first);
    const auto [from, last] = access.hot(first);
    spanFirst = static_cast<std::size_t>(static_cast<const char*>(from) - base);
    spanLast = static_cast<std::size_t>(static_cast<const char*>(last) - base);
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
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + spanFirst);
        __builtin_prefetch(ahead + spanFirst + 64);
        __builtin_prefetch(ahead + spanLast);
        __builtin_prefetch(ahead + sizeof(Tweener));
      }
    }
    GameBehaviour* next = behaviours[at];
    if (next == nullptr) continue;
    // One class after another mostly: its registration is checked once.
    // (The class is known from the object's first bytes, which its hook's
    // call reads anyway; the registration sits further in.)
    if (const std::type_info* cls = &typeid(*next); cls != accepted) [[unlikely]] {
      const ComponentType& type = next->type();
      if (type.passRunner != &Tweener::RunPass || !(type.passHooks & hook)) break;
      flush();
      accepted = cls;
      sampler = access.sampler(static_cast<const Tweener&>(*next));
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
      ApplyGuardedStep(tweener, step);
      continue;
    }
    flush();
    ApplyGuardedStep(tweener, access.advance(tweener, now));
  }
  flush();
  return at;
}

}  // namespace platform::tween
