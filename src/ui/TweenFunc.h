#pragma once

#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/runtime/Delegate.h"
#include "platform/tween/Tweener.h"

// A tweener that hands each step's factor and end flag to a callback, in
// real time, linear by default; also the client's two pop animations, which
// scale a panel along a parabola peaking at the factor HalfX as it opens
// and as it closes (the close destroys the panel 0.1 s after its end).
//
// Mended: a HalfX of 0.5 (or 0 for opening), where the parabola does not
// exist, scales linearly with a logged warning, and no pop curve ever sets a
// negative (mirrored) scale: it stays at 0 instead.
class TweenFunc : public platform::Tweener {
  PLATFORM_CLASS("TweenFunc")

 public:
  using UpdateFunc = platform::Delegate<void(float, bool)>;

  TweenFunc() = default;
  TweenFunc(const TweenFunc& other) : platform::Tweener(other) {}

  UpdateFunc onUpdate;

  // Restarts the object's tweener (added when missing) from factor 0 over
  // `duration` with `onUpdate` as its callback (empty: steps do nothing).
  // Throws std::invalid_argument for a missing or destroyed object.
  static std::shared_ptr<TweenFunc> Begin(platform::GameObject* go, float duration, UpdateFunc onUpdate);
  static void OpenDaskAnimation(platform::GameObject* obj, float duration, float HalfX);
  static void CloseUI(platform::GameObject* obj, float duration, float HalfX);
  // No animation: the object goes 0.1 s later (duration and HalfX unused).
  static void CloseDaskAnimation(platform::GameObject* obj, float duration, float HalfX);

  // The pop curves' scale at factor f (exposed for the canvas tweener's pops).
  static float OpenScale(float f, float HalfX);
  static float CloseScale(float f, float HalfX);

  void OnUpdate(float factor, bool isFinished) override;

 private:
  static void DestoryPrefab(platform::GameObject* obj);
};
