#include "platform/atlas/TweenPosition.h"

#include "platform/engine/Transform.h"

namespace platform {

std::shared_ptr<TweenPosition> TweenPosition::Begin(GameObject& go, float duration, Vector3 position) {
  auto tweener = UITweener::Begin<TweenPosition>(go, duration);
  tweener->from = go.transform()->localPosition();
  tweener->to = position;
  if (duration <= 0) {
    tweener->Sample(1, true);
    tweener->SetEnabled(false);
  }
  return tweener;
}

void TweenPosition::OnUpdate(float factor, bool /*isFinished*/) {
  if (mTrans == nullptr) mTrans = transform();
  mTrans->SetLocalPosition(from * (1 - factor) + to * factor);
}

}  // namespace platform
