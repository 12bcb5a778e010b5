/*
 * Decides whether a pointer position may hit what lies under a mask, by testing it against the
 * mask's rectangle.
 */
#include "platform/canvas/Mask.h"

#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/engine/GameObject.h"

namespace platform {

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) {
  // A disabled mask, or one without a rectangle, restricts nothing.
  if (!isActiveAndEnabled()) return true;
  const auto rect = gameObject()->GetComponent<RectTransform>();
  if (!rect) return true;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint, eventCamera, local)) return false;
  return rect->rect().Contains(local);
}

}  // namespace platform
