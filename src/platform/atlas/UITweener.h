#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/atlas/IgnoreTimeScale.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/runtime/Delegate.h"
#include "platform/tween/TweenCycle.h"

namespace platform {

// The atlas toolkit's tweener: every frame while enabled it advances its
// factor (once, looping or back and forth, after a delay, on real or game
// time), eases it and hands it to its subclass's OnUpdate. The end of a
// once-style run calls `onFinished`, sends the message `callWhenFinished`
// (the tweener as its argument) to `eventReceiver`, and disables the tweener
// when it ended in its direction of travel.
class UITweener : public IgnoreTimeScale {
  PLATFORM_CLASS("Atlas.UITweener")

 protected:
  // Set by a subclass whose OnUpdate only writes its own target (no user
  // code, nothing another tweener reads), so a frame may batch its samples.
  // (This and the two fields after it are what every frame's step reads:
  // they come first, beside the clock.)
  bool plainSample_ = false;

 public:
  using Method = tween::TweenCycle::Method;
  using Style = tween::TweenCycle::Style;
  using OnFinished = Delegate<void(UITweener*)>;

  bool ignoreTimeScale = true;
  // Settings and state of the run (method, style, curve, delay, duration, factor).
  tween::TweenCycle cycle;

  OnFinished onFinished;
  int tweenGroup = 0;
  Handle<GameObject> eventReceiver;
  std::string callWhenFinished;

  float amountPerDelta() { return cycle.amountPerDelta(); }
  float tweenFactor() const { return cycle.mFactor; }
  // The direction of travel: forward while the factor grows.
  bool forward() const { return cycle.mAmountPerDelta >= 0; }

  // Plays from where the factor is, forward or backward, with one step now.
  void Play(bool forward);
  // Back to the start of the current direction, sampled.
  void Reset();
  // Reverses the direction of travel and enables the tweener.
  void Toggle();
  // Eases one factor and applies it.
  void Sample(float factor, bool isFinished);
  // A duration of 0 or less puts the object at the end at once and leaves
  // the tweener disabled.
  void EndAtOnceWhenInstant(float duration);

  // The object's T (added when missing), restarted over `duration` seconds:
  // factor 0, style once, the default curve, no finish callback or message;
  // method, delay and the clock choice are kept. Then enabled.
  template <class T>
  static std::shared_ptr<T> Begin(GameObject& go, float duration) {
    std::shared_ptr<T> tweener = go.GetComponent<T>();
    if (!tweener) tweener = go.AddComponent<T>();
    tweener->Restart(duration);
    return tweener;
  }

  void Start() override;
  void Update() override;
  void OnDisable() override;

  // The frame runs a run of tweeners at once, reading the clocks once for all.
  using PassClass = UITweener;
  static std::size_t RunPass(std::uint32_t hook, GameBehaviour* const* behaviours, std::size_t count);

 protected:
  UITweener() = default;
  UITweener(const UITweener&) = default;

  virtual void OnUpdate(float factor, bool isFinished) = 0;

  // A plain subclass's own loop over a batch of its eased factors, which a
  // frame calls in place of OnUpdate for each (never at an end); none by
  // default. Only for the very class that declares it: a subclass of it may
  // sample otherwise.
  using BatchSampler = void (*)(UITweener* const* tweeners, const float* eased, std::size_t count) noexcept;
  virtual BatchSampler batchSampler() const { return nullptr; }
  // The batch loop of T, whose every sample is its Apply(factor), offered
  // only when `self` is exactly a T.
  template <class T>
  static BatchSampler ApplyEach(const T& self) {
    if (typeid(self) != typeid(T)) return nullptr;
    return [](UITweener* const* tweeners, const float* eased, std::size_t count) noexcept {
      for (std::size_t k = 0; k < count; ++k) static_cast<T*>(tweeners[k])->Apply(eased[k]);
    };
  }

 private:
  void Restart(float duration);
  void Step();
};

}  // namespace platform
