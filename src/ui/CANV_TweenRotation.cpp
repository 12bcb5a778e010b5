#include "ui/CANV_TweenRotation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

std::shared_ptr<CANV_TweenRotation> CANV_TweenRotation::Begin(platform::GameObject& go, float duration,
                                                              platform::Quaternion rot) {
  auto tweener = CANV_UITweener::Begin<CANV_TweenRotation>(go, duration);
  tweener->from = go.transform()->localEulerAngles();
  tweener->to = rot.EulerAngles();
  tweener->EndAtOnceWhenInstant(duration);
  return tweener;
}

platform::Quaternion CANV_TweenRotation::Slerp(platform::Quaternion a, platform::Quaternion b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (dot < 0) {  // the shorter way round
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  float wa = 1 - t;
  float wb = t;
  if (dot < 0.9995f) {
    const float angle = std::acos(std::min(dot, 1.0f));
    const float sine = std::sin(angle);
    wa = std::sin((1 - t) * angle) / sine;
    wb = std::sin(t * angle) / sine;
  }
  platform::Quaternion q{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

void CANV_TweenRotation::OnUpdate(float factor, bool /*isFinished*/) {
  transform()->SetLocalRotation(Slerp(platform::Quaternion::Euler(from), platform::Quaternion::Euler(to), factor));
}
