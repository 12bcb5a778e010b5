#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/runtime/Delegate.h"
#include "platform/tween/TweenCycle.h"
#include "ui/CANV_IgnoreTimeScale.h"

// The canvas tweener: every frame while enabled it advances its factor
// (once, looping or back and forth, after a delay, on real or game time),
// eases it and hands it to its subclass's OnUpdate. It runs the same cycle as
// the atlas toolkit's tweener. The end of a once-style run calls
// `onFinished`, sends `callWhenFinished` (the tweener as its argument) to
// `eventReceiver`, and disables the tweener when it ended in its direction
// of travel.
class CANV_UITweener : public CANV_IgnoreTimeScale {
  PLATFORM_CLASS("CANV_UITweener")

 public:
  using Method = platform::tween::TweenCycle::Method;
  using Style = platform::tween::TweenCycle::Style;
  using OnFinished = platform::Delegate<void(CANV_UITweener*)>;

  OnFinished onFinished;
  bool ignoreTimeScale = true;
  int tweenGroup = 0;
  platform::Handle<platform::GameObject> eventReceiver;
  std::string callWhenFinished;
  // Method, style, curve, delay, duration and the run's state.
  platform::tween::TweenCycle cycle;

  float amountPerDelta() { return cycle.amountPerDelta(); }
  float tweenFactor() const { return cycle.mFactor; }

  void Play(bool forward);
  void Reset();
  void Toggle();
  void Sample(float factor, bool isFinished);

  // The object's T (added when missing), restarted over `duration`: factor
  // 0, style once, a new default curve, no finish callback or message;
  // method, delay, the clock choice and steeper curves are kept. Enabled.
  template <class T>
  static std::shared_ptr<T> Begin(platform::GameObject& go, float duration) {
    std::shared_ptr<T> tweener = go.GetComponent<T>();
    if (!tweener) tweener = go.AddComponent<T>();
    tweener->Restart(duration);
    return tweener;
  }

  void Start() override;
  void Update() override;
  void OnDisable() override;

  // The frame runs a run of tweeners at once, reading the clocks once for all.
  using PassClass = CANV_UITweener;
  static std::size_t RunPass(std::uint32_t hook, platform::GameBehaviour* const* behaviours, std::size_t count);

 protected:
  CANV_UITweener() = default;
  CANV_UITweener(const CANV_UITweener&) = default;

  virtual void OnUpdate(float factor, bool isFinished) = 0;
  // Set by a subclass whose OnUpdate only writes its own target (no user
  // code, nothing another tweener reads), so a frame may batch its samples.
  bool plainSample_ = false;
  // For the property tweeners: a duration of 0 or less ends at once.
  void EndAtOnceWhenInstant(float duration);

 private:
  void Restart(float duration);
  void Step();
};
