#include "platform/atlas/UITweener.h"

#include "platform/engine/Log.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Time.h"

namespace platform {

void UITweener::Restart(float duration) {
  cycle.Restart(duration);
  onFinished = nullptr;
  eventReceiver.reset();
  callWhenFinished.clear();
  SetEnabled(true);
}

void UITweener::Play(bool forward) {
  cycle.SetDirection(forward);
  SetEnabled(true);
  Step();
}

void UITweener::Reset() { Sample(cycle.Reset(), false); }

void UITweener::Toggle() {
  cycle.Toggle();
  SetEnabled(true);
}

void UITweener::Sample(float factor, bool isFinished) { OnUpdate(cycle.Ease(factor), isFinished); }

// The first run steps once more, as the toolkit always has.
void UITweener::Start() { Step(); }

void UITweener::Update() { Step(); }

void UITweener::OnDisable() { cycle.mStarted = false; }

void UITweener::Step() {
  const float delta = ignoreTimeScale ? UpdateRealTimeDelta() : static_cast<float>(Time::deltaTime());
  const float time = ignoreTimeScale ? realTime() : static_cast<float>(Time::time());
  const tween::TweenCycle::Step step = cycle.Advance(delta, time);
  switch (step.outcome) {
    case tween::TweenCycle::Outcome::Waiting:
      return;
    case tween::TweenCycle::Outcome::Sample:
      Sample(step.factor, false);
      return;
    case tween::TweenCycle::Outcome::Finish:
      Finish(step.factor);
      return;
  }
}

void UITweener::Finish(float factor) {
  Sample(factor, true);
  if (onFinished) onFinished(this);
  if (eventReceiver && !callWhenFinished.empty()) SendFinished();
  if (cycle.EndedForward()) SetEnabled(false);
}

void UITweener::SendFinished() {
  eventReceiver->SendMessage(callWhenFinished, Value(std::static_pointer_cast<UITweener>(shared_from_this())),
                             SendMessageOptions::DontRequireReceiver);
}

}  // namespace platform
