#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

// The rectangle of a canvas element, kept beside the object's transform.
//
// Its anchors are fractions of the parent's rectangle (a parent without a
// rectangle gives them no size, at its origin): the element's size is the
// parent's size times (anchorMax - anchorMin) plus the size delta, and the
// anchored position is the pivot's offset from the anchors' rectangle lerped
// by the pivot. The transform's local position stays what places the element
// (the painters and the ray casts read it); the anchored position is read
// from it and written into it. So when a rectangle changes (its size, pivot
// or anchors), the children with rectangles are placed again with the same
// anchored positions and size deltas: stretched children resize with it.
// Changing a rectangle's own anchors or pivot keeps its anchored position and
// size delta.
class RectTransform final : public Component {
  PLATFORM_CLASS("Engine.RectTransform")

 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  RectTransform() = default;
  RectTransform(const RectTransform& other) = default;

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);

  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 size);

  // The point the rectangle is placed and scaled around, as fractions of its
  // size ((0.5, 0.5), the centre, unless set).
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot);

  // Fractions of the parent's rectangle, (0.5, 0.5) both unless set.
  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 anchor);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 anchor);

  // The lower-left corner relative to the lower-left anchor, and the
  // upper-right corner relative to the upper-right anchor; setting one moves
  // that corner alone (the size delta and the anchored position follow).
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 offset);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 offset);

  // The rectangle in the element's own space: its corner lies at minus the
  // pivot share of the size.
  Rect rect() const;

  // Gives the rectangle `size` along an axis, its anchors kept.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

 private:
  // The parent's rectangle in the parent's space.
  Rect ParentRect() const;
  // The size and the rectangle within a parent of the given size.
  Vector2 SizeIn(Vector2 parentSize) const;
  Rect RectIn(Vector2 parentSize) const;
  // The point of the parent's space the anchored position is measured from.
  Vector2 AnchorReference(const Rect& parent) const;
  // Runs `change` on the anchored position (and this rectangle's fields),
  // then places the element and its children for the outcome.
  template <class Change>
  void Reshape(Change change);
  // Places the children again after this rectangle was `before` (and is
  // now `after`).
  void ChildrenFollow(const Rect& before) const;
  void ChildrenFollow(const Rect& before, const Rect& after) const;
  void SetLocalPlace(Vector2 place);

  Vector2 sizeDelta_{100, 100};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
};

}  // namespace platform
