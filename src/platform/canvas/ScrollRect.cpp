#include "platform/canvas/ScrollRect.h"

#include <algorithm>

namespace platform {

void ScrollRect::SetNormalizedPosition(Vector2 position) {
  const Vector2 clamped{std::clamp(position.x, 0.0f, 1.0f), std::clamp(position.y, 0.0f, 1.0f)};
  if (clamped == normalizedPosition_) return;
  normalizedPosition_ = clamped;
  onValueChanged.Invoke(normalizedPosition_);
}

}  // namespace platform
