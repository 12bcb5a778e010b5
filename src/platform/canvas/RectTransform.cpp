/*
 * Works out a canvas rectangle from its parent's and keeps positions right when either changes.
 * Sizes are not cached: they are computed on demand by walking up the parents, and the walk ends
 * at a rectangle whose two anchors coincide. The anchored position is not stored either, only
 * derived from the local position, so a change of shape must measure the old rectangle before it
 * writes a field. That old rectangle is then handed down, and each child's position is read
 * against it and written against the new one.
 */
#include "platform/canvas/RectTransform.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace platform {
namespace {

Vector2 Scaled(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
float& At(Vector2& v, RectTransform::Axis axis) { return axis == RectTransform::Axis::Horizontal ? v.x : v.y; }
float At(const Vector2& v, RectTransform::Axis axis) { return axis == RectTransform::Axis::Horizontal ? v.x : v.y; }
Vector2 SizeOf(const Rect& r) { return {r.width, r.height}; }
// The object's live rectangle, found by its class's name (the class has no
// subclasses) without taking a share of it: this runs for every child each
// time a parent's rectangle changes.
RectTransform* RectOf(const GameObject& object) {
  for (const auto& component : object.components()) {
    if (component->type().className == RectTransform::kClassName && component->IsAlive()) {
      return static_cast<RectTransform*>(component.get());
    }
  }
  return nullptr;
}

Vector2 PlaceOf(const Transform& t) {
  const Vector3 local = t.localPosition();
  return {local.x, local.y};
}

}  // namespace

Rect RectTransform::ParentRect() const {
  const Transform* own = transform();
  const Transform* parent = own != nullptr ? own->parent() : nullptr;
  if (parent == nullptr) return {};
  const RectTransform* rect = RectOf(*parent->gameObject());
  return rect != nullptr ? rect->rect() : Rect{};
}

Vector2 RectTransform::SizeIn(Vector2 parentSize) const {
  // In a parent 200 wide, anchors at 0 and 1 with a size delta of -20 give a width of 180; anchors
  // at one point leave the size delta as the whole size.
  return Scaled(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::RectIn(Vector2 parentSize) const {
  const Vector2 size = SizeIn(parentSize);
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
  // Anchors at one point take nothing of the parent's size.
  if (anchorMin_ == anchorMax_) return RectIn({0, 0});
  return RectIn(SizeOf(ParentRect()));
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const {
  // For a parent starting at x = -100 and 200 wide, anchors at 0.25 and 0.75 with a pivot of 0.5
  // give the fraction 0.5, so the reference lies at x = 0.
  const Vector2 fraction = anchorMin_ + Scaled(anchorMax_ - anchorMin_, pivot_);
  return Vector2{parent.x, parent.y} + Scaled(SizeOf(parent), fraction);
}

void RectTransform::SetLocalPlace(Vector2 place) {
  Transform* own = transform();
  const Vector3 local = own->localPosition();
  if (local.x != place.x || local.y != place.y) own->SetLocalPosition({place.x, place.y, local.z});
}

Vector2 RectTransform::anchoredPosition() const {
  const Transform* own = transform();
  if (own == nullptr) return {};
  return PlaceOf(*own) - AnchorReference(ParentRect());
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  if (transform() == nullptr) return;
  SetLocalPlace(AnchorReference(ParentRect()) + position);
}

template <class Change>
void RectTransform::Reshape(Change change) {
  const Transform* own = transform();
  if (own == nullptr) {
    // Without a transform there is no position to keep: the change still sets the fields, and the
    // position it computes is dropped.
    Vector2 unplaced;
    change(unplaced);
    return;
  }
  const Rect parent = ParentRect();
  const Rect before = RectIn(SizeOf(parent));
  const Vector2 referenceBefore = AnchorReference(parent);
  const Vector2 anchoredBefore = PlaceOf(*own) - referenceBefore;
  Vector2 anchored = anchoredBefore;
  // The change may write the pivot, anchors or size delta, so the old values are read above it and
  // the new reference below it. The parent's rectangle depends on none of them and is read once.
  change(anchored);
  const Vector2 reference = AnchorReference(parent);
  // Left alone when nothing moved, so no rounding creeps into the position.
  if (reference != referenceBefore || anchored != anchoredBefore) SetLocalPlace(reference + anchored);
  ChildrenFollow(before);
}

void RectTransform::ChildrenFollow(const Rect& before) const { ChildrenFollow(before, rect()); }

void RectTransform::ChildrenFollow(const Rect& before, const Rect& after) const {
  // A child of fixed size has equal rectangles here, which ends the walk for everything below it.
  if (after == before) return;
  const Transform* own = transform();
  if (own == nullptr) return;
  for (Transform* child : own->children()) {
    RectTransform* rect = RectOf(*child->gameObject());
    if (rect == nullptr) continue;
    const Vector2 from = rect->AnchorReference(before);
    const Vector2 to = rect->AnchorReference(after);
    // If the parent's right edge moves from 50 to 100, a child anchored there at x = 40 goes to
    // 100 + (40 - 50) = 90, still 10 short of the edge.
    if (to != from) rect->SetLocalPlace(to + (PlaceOf(*child) - from));
    // Both rectangles come from the sizes passed down, because the child's own rect() would
    // already see the new parent.
    if (child->childCount() > 0) rect->ChildrenFollow(rect->RectIn(SizeOf(before)), rect->RectIn(SizeOf(after)));
  }
}

void RectTransform::SetSizeDelta(Vector2 size) {
  if (size == sizeDelta_) return;
  const Rect before = rect();
  // The anchor reference does not depend on the size delta, so this element stays in place and
  // only its children need placing.
  sizeDelta_ = size;
  ChildrenFollow(before);
}

void RectTransform::SetPivot(Vector2 pivot) {
  if (pivot == pivot_) return;
  Reshape([&](Vector2&) { pivot_ = pivot; });
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
  if (anchor == anchorMin_) return;
  Reshape([&](Vector2&) { anchorMin_ = anchor; });
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
  if (anchor == anchorMax_) return;
  Reshape([&](Vector2&) { anchorMax_ = anchor; });
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Scaled(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Scaled(sizeDelta_, Vector2{1, 1} - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
  // The opposite corner must stay, so the size loses the shift and the pivot moves by its
  // remaining share. With width 100, pivot 0.5 and position 0, raising the offset from -50 to -30
  // gives width 80 and position 10; the right edge stays at 10 + 40 = 50.
  Reshape([&](Vector2& anchored) {
    const Vector2 shift = offset - (anchored - Scaled(sizeDelta_, pivot_));
    sizeDelta_ = sizeDelta_ - shift;
    anchored = anchored + Scaled(shift, Vector2{1, 1} - pivot_);
  });
}

void RectTransform::SetOffsetMax(Vector2 offset) {
  // The mirror case: raising the offset from 50 to 70 gives width 120 and position 10, and the
  // left edge stays at 10 - 60 = -50.
  Reshape([&](Vector2& anchored) {
    const Vector2 shift = offset - (anchored + Scaled(sizeDelta_, Vector2{1, 1} - pivot_));
    sizeDelta_ = sizeDelta_ + shift;
    anchored = anchored + Scaled(shift, pivot_);
  });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Vector2 parentSize = SizeOf(ParentRect());
  Vector2 delta = sizeDelta_;
  // Solves the size formula for the delta: a width of 50 in a parent 200 wide with anchors at 0
  // and 1 needs a delta of -150.
  At(delta, axis) = size - At(parentSize, axis) * (At(anchorMax_, axis) - At(anchorMin_, axis));
  SetSizeDelta(delta);
}

}  // namespace platform
