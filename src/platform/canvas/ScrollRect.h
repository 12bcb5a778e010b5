#pragma once

#include <memory>

#include "platform/canvas/EventInterfaces.h"
#include "platform/canvas/UiEvent.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

class RectTransform;

// A scroll view: its content moves inside its viewport (its own rectangle
// unless one is set) when dragged or scrolled, along the axes allowed. The
// position is normalised: (0, 0) shows the bottom-left end of the content,
// (1, 1) the top-right; every change fires onValueChanged with the new
// position. Released, the content keeps moving with the velocity of the drag,
// slowed by decelerationRate per second (inertia); past an end it is pulled
// back within `elasticity` seconds (elastic; a drag past an end moves it
// less and less), or it cannot pass an end at all (clamped). Content smaller
// than the viewport stays put by its pivot. Time is real time (the time scale
// does not slow it). Without content it only keeps the position it is given.
class ScrollRect : public GameBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  PLATFORM_CLASS("Engine.UI.ScrollRect")

 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  using ScrollRectEvent = UiEvent<Vector2>;

  ScrollRect() = default;
  ScrollRect(const ScrollRect& other)
      : GameBehaviour(other),
        content(other.content),
        viewport(other.viewport),
        horizontal(other.horizontal),
        vertical(other.vertical),
        movementType(other.movementType),
        elasticity(other.elasticity),
        inertia(other.inertia),
        decelerationRate(other.decelerationRate),
        scrollSensitivity(other.scrollSensitivity),
        normalizedPosition_(other.normalizedPosition_) {}

  ScrollRectEvent onValueChanged;
  std::shared_ptr<RectTransform> content;
  std::shared_ptr<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 velocity) { velocity_ = velocity; }
  bool dragging() const { return dragging_; }

  Vector2 normalizedPosition() const;
  // Each axis is clamped to 0..1; a position equal to the current one fires nothing.
  void SetNormalizedPosition(Vector2 position);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }
  void StopMovement() { velocity_ = {0, 0}; }

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;
  void LateUpdate() override;

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
  };
  RectTransform* View() const;
  // The view's and the content's rectangles in the view's space.
  Bounds ViewBounds() const;
  Bounds ContentBounds(Vector2 contentPosition) const;
  // How far the content at `position` must move to sit within its ends.
  Vector2 Offset(Vector2 position) const;
  void SetContentPosition(Vector2 position);
  bool LocalCursor(const PointerEventData& eventData, Vector2& local) const;
  void Notify();

  Vector2 normalizedPosition_{0, 1};  // without content: scrolled to the top
  Vector2 velocity_;
  bool dragging_ = false;
  bool scrolling_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 previousPosition_;
  Vector2 lastNotified_{-1, -1};
};

}  // namespace platform
