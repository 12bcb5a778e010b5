#include "ui/CANV_UITweener.h"

#include <array>

#include "platform/tween/TweenerFrame.h"

void CANV_UITweener::Restart(float duration) {
  cycle.Restart(duration);
  onFinished = nullptr;
  eventReceiver.reset();
  callWhenFinished.clear();
  SetEnabled(true);
}

void CANV_UITweener::EndAtOnceWhenInstant(float duration) {
  if (duration > 0) return;
  Sample(1, true);
  SetEnabled(false);
}

void CANV_UITweener::Play(bool forward) {
  cycle.SetDirection(forward);
  SetEnabled(true);
  Step();
}

void CANV_UITweener::Reset() { Sample(cycle.Reset(), false); }

void CANV_UITweener::Toggle() {
  cycle.Toggle();
  SetEnabled(true);
}

void CANV_UITweener::Sample(float factor, bool isFinished) { OnUpdate(cycle.Ease(factor), isFinished); }

void CANV_UITweener::Start() { Step(); }

void CANV_UITweener::Update() { Step(); }

void CANV_UITweener::OnDisable() { cycle.mStarted = false; }

void CANV_UITweener::Step() { platform::tween::RunTweenerFrame(*this, clock()); }


std::size_t CANV_UITweener::RunPass(std::uint32_t hook, platform::GameBehaviour* const* behaviours, std::size_t count) {
  using platform::tween::FrameClock;
  static constexpr platform::tween::TweenerPassAccess access{
      [](CANV_UITweener& t, FrameClock& now) { return t.cycle.AdvanceFrame(t.clock(), t.ignoreTimeScale, now); },
      [](const CANV_UITweener& t) { return t.plainSample_; },
      [](CANV_UITweener& t, float eased) { t.OnUpdate(eased, false); },
      [](const CANV_UITweener&) -> platform::tween::BatchSampler<CANV_UITweener> { return nullptr; },
      [](const CANV_UITweener& t) {
        return std::array<const void*, 2>{&t.clock(), &t.cycle.mFactor};
      }};
  return platform::tween::RunTweenerPass<CANV_UITweener>(hook, behaviours, count, access);
}
