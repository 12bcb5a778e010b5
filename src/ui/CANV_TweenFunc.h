#pragma once

#include <memory>

#include "platform/runtime/Delegate.h"
#include "ui/CANV_UITweener.h"

// A canvas tweener that hands each eased factor, with the end flag, to a
// callback; it also carries the panels' pop-open and pop-close animations.
class CANV_TweenFunc : public CANV_UITweener {
  PLATFORM_CLASS("CANV_TweenFunc")

 public:
  using UpdateFunc = platform::Delegate<void(float factor, bool isFinished)>;

  CANV_TweenFunc() = default;
  CANV_TweenFunc(const CANV_TweenFunc&) = default;

  UpdateFunc onUpdate;

  // Begin on `go` over `duration`, then `onUpdate` takes the steps.
  static std::shared_ptr<CANV_TweenFunc> Begin(platform::GameObject& go, float duration, UpdateFunc onUpdate);

  // Scales `obj` to (s, s, 1) from 0 through a peak at the factor `HalfX`
  // to 1. A half-point of 0.5 or 0 grows straight from 0 to 1 (logged).
  static std::shared_ptr<CANV_TweenFunc> OpenDaskAnim(platform::GameObject& obj, float duration, float HalfX);
  // Scales `obj` from 1 through a swell at `HalfX` to 0, never below, then
  // destroys it 0.1 s later and releases unreferenced assets. A half-point
  // of 0.5 shrinks straight from 1 to 0 (logged).
  static std::shared_ptr<CANV_TweenFunc> DelDaskAnim(platform::GameObject& obj, float duration, float HalfX);
  // Only the destruction 0.1 s later, without an animation.
  static void QuickDelDaskAnim(platform::GameObject& obj, float duration, float HalfX);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};
