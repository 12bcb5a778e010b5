#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

// The rectangle of a canvas element, kept beside the object's transform.
// Its anchors sit at the parent's pivot, so the anchored position is the x
// and y of the transform's local position (reading and writing it moves the
// transform), and the rectangle's size is the size delta.
class RectTransform : public Component {
  PLATFORM_CLASS("Engine.RectTransform")

 public:
  RectTransform() = default;
  RectTransform(const RectTransform& other) = default;

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);

  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 size) { sizeDelta_ = size; }

  // The point the rectangle is placed and scaled around, as fractions of its
  // size ((0.5, 0.5), the centre, unless set).
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot) { pivot_ = pivot; }

  // The rectangle in the element's own space: its corner lies at minus the
  // pivot share of the size.
  Rect rect() const;

 private:
  Vector2 sizeDelta_{100, 100};
  Vector2 pivot_{0.5f, 0.5f};
};

}  // namespace platform
