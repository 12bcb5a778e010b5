#include "platform/canvas/RectTransform.h"

#include "platform/engine/Transform.h"

namespace platform {

Vector2 RectTransform::anchoredPosition() const {
  const Vector3 local = transform()->localPosition();
  return {local.x, local.y};
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  Transform* own = transform();
  const Vector3 local = own->localPosition();
  own->SetLocalPosition({position.x, position.y, local.z});
}

Rect RectTransform::rect() const {
  return {-pivot_.x * sizeDelta_.x, -pivot_.y * sizeDelta_.y, sizeDelta_.x, sizeDelta_.y};
}

}  // namespace platform
