#include "platform/atlas/TweenPosition.h"

#include <typeinfo>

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

void TweenPosition::OnUpdate(float factor, bool /*isFinished*/) { Apply(factor); }

UITweener::BatchSampler TweenPosition::batchSampler() const {
  if (typeid(*this) != typeid(TweenPosition)) return nullptr;
  return [](UITweener* const* tweeners, const float* eased, std::size_t count) noexcept {
    for (std::size_t k = 0; k < count; ++k) static_cast<TweenPosition*>(tweeners[k])->Apply(eased[k]);
  };
}

}  // namespace platform
