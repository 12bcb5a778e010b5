#include "ui/CANV_TweenPosition.h"

#include "platform/engine/Transform.h"

std::shared_ptr<CANV_TweenPosition> CANV_TweenPosition::Begin(platform::GameObject& go, float duration,
                                                              platform::Vector3 pos) {
  auto tweener = CANV_UITweener::Begin<CANV_TweenPosition>(go, duration);
  tweener->from = go.transform()->localPosition();
  tweener->to = pos;
  tweener->EndAtOnceWhenInstant(duration);
  return tweener;
}

void CANV_TweenPosition::OnUpdate(float factor, bool /*isFinished*/) {
  transform()->SetLocalPosition(from * (1 - factor) + to * factor);
}
