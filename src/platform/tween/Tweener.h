#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/runtime/Delegate.h"
#include "platform/tween/TweenCycle.h"

namespace platform {

// A tweener component on the cycle both UI toolkits share (TweenCycle): time becomes a
// factor that an easing and an optional curve shape and the subclass applies
// (OnUpdate). Every frame while enabled (and once more when it first runs):
// the delta is real time in whole milliseconds (the remainder carried, a
// stall cut to 1 s) unless it follows game time; after `delay` the factor
// moves by amountPerDelta · delta; Loop keeps its fraction, PingPong turns at
// either end, Once clamps at its end, samples it as finished, calls
// onFinished, sends callWhenFinished to eventReceiver by name (a receiver
// without it is no error) and disables itself. Disabling clears the start,
// so the next enabling waits the delay again. Main thread only.
class Tweener : public GameBehaviour {
 public:
  using Method = tween::TweenCycle::Method;
  using Style = tween::TweenCycle::Style;
  using OnFinished = Delegate<void(Tweener*)>;
  // An animation curve over 0..1; empty is the identity (the default curve's keys).
  using Curve = std::function<float(float)>;

  OnFinished onFinished;
  Method method = Method::Linear;
  Style style = Style::Once;
  Curve animationCurve;
  bool ignoreTimeScale = true;
  float delay = 0;
  float duration = 1;
  bool steeperCurves = false;
  int tweenGroup = 0;
  std::shared_ptr<GameObject> eventReceiver;
  std::string callWhenFinished;

  // The cycle both toolkits' tweeners share; it follows the fields above.
  tween::TweenCycle cycle;

  // Factor per second, its sign the direction; a changed duration resets it forward.
  float amountPerDelta();
  float tweenFactor() const { return cycle.mFactor; }
  // The real time of the last measurement and the delta handed out.
  float realTime() const { return clock_.mRt; }
  float realTimeDelta() const { return clock_.mTimeDelta; }

  void Play(bool forward);
  void Reset();
  void Toggle();
  // Eases the factor (clamped to 0..1) by the method and curve and hands it to OnUpdate.
  void Sample(float factor, bool isFinished);
  virtual void OnUpdate(float factor, bool isFinished) = 0;

  // The object's T (added when missing), restarted forward from factor 0 in
  // style Once with the default curve, no finish callback or message, the
  // duration given, and enabled; method, delay and time base kept.
  template <class T>
  static std::shared_ptr<T> Begin(GameObject& go, float duration) {
    auto tweener = go.GetComponent<T>();
    if (!tweener) tweener = go.AddComponent<T>();
    tweener->Restart(duration);
    return tweener;
  }

  static float Ease(Method method, bool steeper, float v);
  static float Bounce(float x);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override { Step(); }
  void Update() override { Step(); }

 protected:
  Tweener() = default;
  Tweener(const Tweener& other) = default;
  void Restart(float newDuration);
  void Step();

 private:
  // The fields above are what scripts and callers set; the shared cycle
  // takes them before each use (the curve stays a function, applied after).
  void Sync();

  tween::RealTimeDelta clock_;
};

}  // namespace platform
