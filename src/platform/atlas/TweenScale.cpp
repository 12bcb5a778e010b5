/*
 * Starts a scale change from the object's present size, so a Begin in mid-run carries on from
 * there.
 */
#include "platform/atlas/TweenScale.h"

#include "platform/engine/Transform.h"

namespace platform {

std::shared_ptr<TweenScale> TweenScale::Begin(GameObject& go, float duration, Vector3 scale) {
  auto tweener = UITweener::Begin<TweenScale>(go, duration);
  tweener->from = go.transform()->localScale();
  tweener->to = scale;
  // Comes last because an instant run samples `to` right here.
  tweener->EndAtOnceWhenInstant(duration);
  return tweener;
}

void TweenScale::OnUpdate(float factor, bool /*isFinished*/) { Apply(factor); }

UITweener::BatchSampler TweenScale::batchSampler() const { return ApplyEach(*this); }

}  // namespace platform
