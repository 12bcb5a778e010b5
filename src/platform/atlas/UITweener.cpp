/*
 * Drives the run held in `cycle` and passes its eased factor to the subclass. Start, Update and
 * Play step one tweener, while RunPass steps many through the shared pass.
 */
#include "platform/atlas/UITweener.h"

#include <array>

#include "platform/tween/TweenerFrame.h"

namespace platform {

void UITweener::Restart(float duration) {
  cycle.Restart(duration);
  onFinished = nullptr;
  eventReceiver.reset();
  callWhenFinished.clear();
  // Enabled last, once the old run's callbacks are gone.
  SetEnabled(true);
}

void UITweener::Play(bool forward) {
  cycle.SetDirection(forward);
  SetEnabled(true);
  Step();
}

// Samples without enabling or disabling the tweener.
void UITweener::Reset() { Sample(cycle.Reset(), false); }

void UITweener::Toggle() {
  cycle.Toggle();
  SetEnabled(true);
}

void UITweener::Sample(float factor, bool isFinished) { OnUpdate(cycle.Ease(factor), isFinished); }

void UITweener::EndAtOnceWhenInstant(float duration) {
  if (duration > 0) return;
  // Goes straight to the end value, so the subclass must have set its target already.
  Sample(1, true);
  SetEnabled(false);
}

// The first run steps once more, as the toolkit always has.
void UITweener::Start() { Step(); }

void UITweener::Update() { Step(); }

void UITweener::OnDisable() { cycle.mStarted = false; }

void UITweener::Step() { tween::RunTweenerFrame(*this, clock()); }


std::size_t UITweener::RunPass(std::uint32_t hook, GameBehaviour* const* behaviours, std::size_t count) {
  using tween::FrameClock;
  // Lambdas written in a member can hand the pass this class's private parts. Factors arrive
  // already eased, so they go to OnUpdate; Sample would ease them twice.
  static constexpr tween::TweenerPassAccess access{
      [](UITweener& t, FrameClock& now) { return t.cycle.AdvanceFrame(t.clock(), t.ignoreTimeScale, now); },
      [](const UITweener& t) { return t.plainSample_; },
      [](UITweener& t, float eased) { t.OnUpdate(eased, false); },
      [](const UITweener& t) { return t.batchSampler(); },
      [](const UITweener& t) {
        return std::array<const void*, 2>{&t.clock(), &t.cycle.mFactor};
      }};
  return tween::RunTweenerPass<UITweener>(hook, behaviours, count, access);
}

}  // namespace platform
