#pragma once

#include <cstddef>
#include <memory>

#include "platform/atlas/UITweener.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace platform {

// Moves its object's local position from `from` to `to`.
class TweenPosition : public UITweener {
  PLATFORM_CLASS("Atlas.TweenPosition")

 public:
  TweenPosition() { plainSample_ = true; }
  // A copy finds its own transform.
  TweenPosition(const TweenPosition& other) : UITweener(other), from(other.from), to(other.to) {}

  Vector3 from;
  Vector3 to;

  // Begin, then from the current local position to `position`; a duration of 0 or
  // less puts the object there at once and leaves the tweener disabled.
  static std::shared_ptr<TweenPosition> Begin(GameObject& go, float duration, Vector3 position);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
  BatchSampler batchSampler() const override;

 private:
  friend class UITweener;  // its batch loop samples through Apply
  void Apply(float factor) {
    if (mTrans == nullptr) mTrans = transform();
    mTrans->SetLocalPosition(from * (1 - factor) + to * factor);
  }

  Transform* mTrans = nullptr;  // its object's transform, kept from the first step
};

}  // namespace platform
