/*
 * Starts a move from wherever the object stands now; both sampling paths end in the header's
 * Apply.
 */
#include "platform/atlas/TweenPosition.h"

#include "platform/engine/Transform.h"

namespace platform {

std::shared_ptr<TweenPosition> TweenPosition::Begin(GameObject& go, float duration, Vector3 position) {
  auto tweener = UITweener::Begin<TweenPosition>(go, duration);
  tweener->from = go.transform()->localPosition();
  tweener->to = position;
  // Needs both ends set first, as a zero duration samples factor 1 here.
  tweener->EndAtOnceWhenInstant(duration);
  return tweener;
}

void TweenPosition::OnUpdate(float factor, bool /*isFinished*/) { Apply(factor); }

UITweener::BatchSampler TweenPosition::batchSampler() const { return ApplyEach(*this); }

}  // namespace platform
