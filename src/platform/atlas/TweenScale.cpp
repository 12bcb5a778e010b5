#include "platform/atlas/TweenScale.h"

#include "platform/engine/Transform.h"

namespace platform {

std::shared_ptr<TweenScale> TweenScale::Begin(GameObject& go, float duration, Vector3 scale) {
  auto tweener = UITweener::Begin<TweenScale>(go, duration);
  tweener->from = go.transform()->localScale();
  tweener->to = scale;
  if (duration <= 0) {
    tweener->Sample(1, true);
    tweener->SetEnabled(false);
  }
  return tweener;
}

void TweenScale::OnUpdate(float factor, bool /*isFinished*/) {
  if (mTrans == nullptr) mTrans = transform();
  mTrans->SetLocalScale(from * (1 - factor) + to * factor);
}

}  // namespace platform
