#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/runtime/Delegate.h"

// A callback driven by the physics step: each fixed step of a run adds the
// step to mDelta and calls onFixUpdata with mDelta / mDuration and whether
// that reached 1; the run ends (the component disabled) after that call.
// Without a callback it only sums time. Mended: each start begins from
// time 0, and the finishing call's factor is exactly 1.
class FixedTweenFunc : public platform::GameBehaviour {
  PLATFORM_CLASS("FixedTweenFunc")

 public:
  using UpdateFunc = platform::Delegate<void(float, bool)>;

  FixedTweenFunc() = default;
  FixedTweenFunc(const FixedTweenFunc& other) : platform::GameBehaviour(other) {}

  bool mStartFixedAnim = false;
  UpdateFunc onFixUpdata;
  float mDuration = 0;
  float mDelta = 0;

  // The engine's fixed physics step in seconds.
  static float mAnimDelata();

  // Throws std::invalid_argument for a missing or destroyed object.
  static std::shared_ptr<FixedTweenFunc> BeginFixedAnim(platform::GameObject* gObj, float duration,
                                                        UpdateFunc onFixedUpdate);

  void FixedUpdate() override;
};
