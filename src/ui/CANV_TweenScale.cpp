#include "ui/CANV_TweenScale.h"

#include "platform/canvas/RectTransform.h"
#include "platform/engine/Transform.h"

std::shared_ptr<CANV_TweenScale> CANV_TweenScale::Begin(platform::GameObject& go, float duration,
                                                        platform::Vector3 scale) {
  auto tweener = CANV_UITweener::Begin<CANV_TweenScale>(go, duration);
  tweener->from = go.transform()->localScale();
  tweener->to = scale;
  tweener->EndAtOnceWhenInstant(duration);
  return tweener;
}

void CANV_TweenScale::OnUpdate(float factor, bool /*isFinished*/) {
  // The rect transform shares the object's transform: its scale is the local scale.
  if (!gameObject()->GetComponent<platform::RectTransform>()) return;
  transform()->SetLocalScale(from * (1 - factor) + to * factor);
}
