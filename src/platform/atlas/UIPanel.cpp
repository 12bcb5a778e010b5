/*
 * Combines a panel's own alpha and clipping with those of the panels above by recursing up the
 * transform tree.
 */
#include "platform/atlas/UIPanel.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"

namespace platform {

UIPanel* UIPanel::Find(const Transform* from) {
  for (const Transform* at = from; at != nullptr; at = at->parent()) {
    if (auto panel = at->gameObject()->GetComponent<UIPanel>()) return panel.get();
  }
  return nullptr;
}

float UIPanel::finalAlpha() const {
  // Starts at the parent, because Find also looks at the transform it is given and would return
  // this panel forever.
  const UIPanel* above = transform()->parent() != nullptr ? Find(transform()->parent()) : nullptr;
  return alpha * (above != nullptr ? above->finalAlpha() : 1.0f);
}

Rect UIPanel::clipRect() const {
  const float w = clipping == Clipping::None ? static_cast<float>(Screen::width()) : clipRange[2];
  const float h = clipping == Clipping::None ? static_cast<float>(Screen::height()) : clipRange[3];
  // The default range (0, 0, 300, 200) gives a corner at (-150, -100).
  return {clipRange[0] - w / 2, clipRange[1] - h / 2, w, h};
}

bool UIPanel::IsVisible(Vector3 worldPoint) const {
  if (clipping != Clipping::None) {
    const Vector3 local = transform()->InverseTransformPoint(worldPoint);
    const Rect rect = clipRect();
    // Points on the edge count as inside.
    if (local.x < rect.x || local.x > rect.x + rect.width || local.y < rect.y || local.y > rect.y + rect.height) {
      return false;
    }
  }
  // A panel that does not clip still asks those above.
  const UIPanel* above = transform()->parent() != nullptr ? Find(transform()->parent()) : nullptr;
  return above == nullptr || above->IsVisible(worldPoint);
}

}  // namespace platform
