/*
 * Moves a content rectangle inside a view in answer to drags, scrolling and leftover velocity.
 * Each source computes a wanted anchored position and passes it to SetContentPosition, which alone
 * writes it. Offset compares the two rectangles in the view's space and tells how far a position
 * lies past the ends. Once a frame LateUpdate applies the spring or the inertia, measures the
 * drag's velocity and reports a changed position. OnDrag works from the start points OnBeginDrag
 * records, so it does nothing until a drag has begun.
 */
#include "platform/canvas/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace platform {
namespace {

// Damped spring towards `target` reaching it in about `smoothTime` seconds;
// `velocity` carries over between steps.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps omega finite when the smooth time is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // A polynomial approximation of exp(-x); it stays between 0 and 1 for a long step too, so a slow
  // frame cannot make the spring blow up.
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // A step that crosses the target ends on it with no speed, so the spring does not swing out on
  // the other side.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = dt > 0 ? (output - target) / dt : 0;
  }
  return output;
}

// A drag past an end moves the content less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return overStretching;
  // The result keeps the sign of the input and levels off towards the view's size: 100 past the
  // end of a view of 200 gives about 43.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

float Axis(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float& Axis(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

RectTransform* ScrollRect::View() const {
  // A viewport that is no longer alive counts as none. The result is null when the object has no
  // rectangle either, so callers check it.
  if (viewport && viewport->IsAlive()) return viewport.get();
  return gameObject() != nullptr ? gameObject()->GetComponent<RectTransform>().get() : nullptr;
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  const RectTransform* view = View();
  if (view == nullptr) return {};
  const Rect r = view->rect();
  return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

ScrollRect::Bounds ScrollRect::ContentBounds(Vector2 contentPosition) const {
  const RectTransform* view = View();
  if (view == nullptr || !content) return {};
  // The content's corners in the view's space, with the content moved to `position`.
  const Rect r = content->rect();
  // A trial position only shifts the bounds measured at the current one; the content itself is not
  // moved. This takes a unit of the anchored position for a unit of the view's space.
  const Vector2 shift = contentPosition - content->anchoredPosition();
  Vector2 low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vector2 high{-low.x, -low.y};
  for (const Vector2 corner : {Vector2{r.x, r.y}, Vector2{r.x + r.width, r.y + r.height}}) {
    const Vector3 world = content->transform()->TransformPoint({corner.x, corner.y, 0});
    const Vector3 local = view->transform()->InverseTransformPoint(world);
    low = {std::min(low.x, local.x), std::min(low.y, local.y)};
    high = {std::max(high.x, local.x), std::max(high.y, local.y)};
  }
  Bounds bounds{low + shift, high + shift};
  // Content smaller than the view is held where its pivot puts it.
  const Bounds viewBounds = ViewBounds();
  // The bounds grow to the view's size, split by the pivot. With a view 200 high and content 120
  // high, a pivot of 1 puts all 80 below the content, so Offset lines up the two top edges.
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = Axis(viewBounds.size(), axis) - Axis(bounds.size(), axis);
    if (excess > 0) {
      const float pivot = Axis(content->pivot(), axis);
      Axis(bounds.min, axis) -= excess * pivot;
      Axis(bounds.max, axis) += excess * (1 - pivot);
    }
  }
  return bounds;
}

Vector2 ScrollRect::Offset(Vector2 position) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted || !content) return offset;
  const Bounds view = ViewBounds();
  const Bounds bounds = ContentBounds(position);
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    // With the view at 0 to 100, content at 20 to 220 gives -20 and content at -150 to 50 gives
    // 50. The bounds are at least as large as the view, so only one end can leave a gap.
    if (Axis(bounds.min, axis) > Axis(view.min, axis)) {
      Axis(offset, axis) = Axis(view.min, axis) - Axis(bounds.min, axis);
    } else if (Axis(bounds.max, axis) < Axis(view.max, axis)) {
      Axis(offset, axis) = Axis(view.max, axis) - Axis(bounds.max, axis);
    }
  }
  return offset;
}

Vector2 ScrollRect::normalizedPosition() const {
  if (!content || View() == nullptr) return normalizedPosition_;
  const Bounds view = ViewBounds();
  const Bounds bounds = ContentBounds(content->anchoredPosition());
  Vector2 position;
  for (int axis = 0; axis < 2; ++axis) {
    const float room = Axis(bounds.size(), axis) - Axis(view.size(), axis);
    // With no room to scroll the division would have no meaning, so the answer is one end or the
    // other.
    if (std::fabs(room) < 1e-4f) {
      Axis(position, axis) = Axis(view.min, axis) > Axis(bounds.min, axis) ? 1.0f : 0.0f;
    } else {
      // With the view at 0 to 100 and content at -50 to 250, the room is 200 and 50 of it lies
      // below the view, which gives 0.25.
      Axis(position, axis) = (Axis(view.min, axis) - Axis(bounds.min, axis)) / room;
    }
  }
  return position;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
  const Vector2 clamped{std::clamp(position.x, 0.0f, 1.0f), std::clamp(position.y, 0.0f, 1.0f)};
  if (!content || View() == nullptr) {
    // LateUpdate returns early without content and reports nothing, so the event is fired from
    // here.
    if (clamped == normalizedPosition_) return;
    normalizedPosition_ = clamped;
    onValueChanged.Invoke(normalizedPosition_);
    return;
  }
  const Bounds view = ViewBounds();
  Vector2 target = content->anchoredPosition();
  const Bounds bounds = ContentBounds(target);
  for (int axis = 0; axis < 2; ++axis) {
    const float room = Axis(bounds.size(), axis) - Axis(view.size(), axis);
    // The inverse of normalizedPosition: for a view at 0 to 100 and a room of 200, 0.75 wants the
    // lower end at -150, so content starting at -50 moves by -100.
    const float wantedMin = Axis(view.min, axis) - Axis(clamped, axis) * room;
    Axis(target, axis) += wantedMin - Axis(bounds.min, axis);
  }
  SetContentPosition(target);
  // Leftover velocity would carry the content away from the requested position in the next
  // LateUpdate.
  velocity_ = {0, 0};
  Notify();
}

void ScrollRect::SetContentPosition(Vector2 position) {
  if (!content) return;
  const Vector2 current = content->anchoredPosition();
  // A locked axis keeps its coordinate whatever the caller computed, so callers need not filter
  // it.
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position != current) content->SetAnchoredPosition(position);
}

void ScrollRect::Notify() {
  const Vector2 now = normalizedPosition();
  // The last reported value starts at (-1, -1), so content resting anywhere else is reported once
  // even if it has not moved.
  if (now == lastNotified_) return;
  lastNotified_ = now;
  onValueChanged.Invoke(now);
}

bool ScrollRect::LocalCursor(const PointerEventData& eventData, Vector2& local) const {
  const RectTransform* view = View();
  if (view == nullptr) return false;
  const Camera* camera = nullptr;
  // The walk goes on to the root, so among nested canvases the outermost one not in overlay mode
  // decides the camera. If there is none, the camera stays null, which means overlay.
  for (Transform* at = transform(); at != nullptr; at = at->parent()) {
    if (auto canvas = at->gameObject()->GetComponent<Canvas>()) {
      if (canvas->renderMode() != RenderMode::ScreenSpaceOverlay) camera = canvas->worldCamera();
    }
  }
  return RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position, camera, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
  // A press stops coasting content at once, before it is known whether a drag follows.
  if (eventData.button == PointerButton::Left) velocity_ = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
  if (!LocalCursor(eventData, pointerStart_)) return;
  contentStart_ = content->anchoredPosition();
  // Without this the first velocity sample would include movement from before the drag.
  previousPosition_ = contentStart_;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || eventData.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
  Vector2 cursor;
  if (!LocalCursor(eventData, cursor)) return;
  // Measured from the start of the drag, not from the last frame, so neither rounding nor the
  // rubber effect piles up.
  Vector2 position = contentStart_ + (cursor - pointerStart_);
  const Vector2 offset = Offset(position);
  position = position + offset;
  if (movementType == MovementType::Elastic) {
    const Bounds view = ViewBounds();
    for (int axis = 0; axis < 2; ++axis) {
      // The position was just put back at the end; this lets it out again by the reduced distance,
      // on the side it was pulled to.
      if (Axis(offset, axis) != 0) Axis(position, axis) -= RubberDelta(Axis(offset, axis), Axis(view.size(), axis));
    }
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  if (!isActiveAndEnabled() || !content) return;
  Vector2 delta = eventData.scrollDelta;
  // Scrolling down moves the content up.
  delta.y = -delta.y;
  // With one axis allowed the larger delta drives it, so a sideways scroll also moves a vertical
  // list.
  if (vertical && !horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
  if (movementType == MovementType::Clamped) position = position + Offset(position);
  SetContentPosition(position);
  // Read by the next LateUpdate, which softens the spring and then clears the flag.
  scrolling_ = true;
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  const auto dt = static_cast<float>(Time::unscaledDeltaTime());
  // The drag velocity below divides by dt.
  if (dt <= 0) return;
  const Vector2 offset = Offset(content->anchoredPosition());
  if (!dragging_ && (offset != Vector2{0, 0} || velocity_ != Vector2{0, 0})) {
    Vector2 position = content->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == MovementType::Elastic && Axis(offset, axis) != 0) {
        float speed = Axis(velocity_, axis);
        const float smooth = scrolling_ ? elasticity * 3 : elasticity;
        // The position plus its offset is the end to return to. The current velocity feeds the
        // spring, so a release flows into the pull back.
        Axis(position, axis) = SmoothDamp(Axis(position, axis), Axis(position, axis) + Axis(offset, axis), speed,
                                          smooth, dt);
        if (std::fabs(speed) < 1) speed = 0;
        Axis(velocity_, axis) = speed;
      } else if (inertia) {
        // The rate is the share of velocity left after one second, and the power makes the decay
        // independent of the frame rate: 1000 falls to about 367 in half a second.
        Axis(velocity_, axis) *= std::pow(decelerationRate, dt);
        // Decay alone would not reach zero for a long time; the cut-off lets the condition above
        // turn false and the motion end.
        if (std::fabs(Axis(velocity_, axis)) < 1) Axis(velocity_, axis) = 0;
        Axis(position, axis) += Axis(velocity_, axis) * dt;
      } else {
        Axis(velocity_, axis) = 0;
      }
    }
    if (movementType == MovementType::Clamped) position = position + Offset(position);
    SetContentPosition(position);
  }
  if (dragging_ && inertia) {
    const Vector2 moved = (content->anchoredPosition() - previousPosition_) * (1 / dt);
    // Blends in the newest sample, a fifth of the difference at dt = 0.02 and all of it from 0.1
    // on. Holding the pointer still before the release therefore lets the velocity fade.
    velocity_ = velocity_ + (moved - velocity_) * std::min(1.0f, dt * 10);
  }
  // Must follow the velocity sample, which needs last frame's position.
  previousPosition_ = content->anchoredPosition();
  scrolling_ = false;
  Notify();
}

}  // namespace platform
