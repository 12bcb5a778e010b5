#include "platform/atlas/TweenScale.h"

#include <typeinfo>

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

void TweenScale::OnUpdate(float factor, bool /*isFinished*/) { Apply(factor); }

UITweener::BatchSampler TweenScale::batchSampler() const {
  if (typeid(*this) != typeid(TweenScale)) return nullptr;
  return [](UITweener* const* tweeners, const float* eased, std::size_t count) noexcept {
    for (std::size_t k = 0; k < count; ++k) static_cast<TweenScale*>(tweeners[k])->Apply(eased[k]);
  };
}

}  // namespace platform
