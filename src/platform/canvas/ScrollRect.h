#pragma once

#include "platform/canvas/UiEvent.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

// A scroll view. Its position is normalised: (0, 0) is the bottom-left end of
// the content, (1, 1) the top-right. Every change of position fires
// onValueChanged with the new position.
class ScrollRect : public GameBehaviour {
  PLATFORM_CLASS("Engine.UI.ScrollRect")

 public:
  using ScrollRectEvent = UiEvent<Vector2>;

  ScrollRect() = default;
  ScrollRect(const ScrollRect& other) : GameBehaviour(other), normalizedPosition_(other.normalizedPosition_) {}

  ScrollRectEvent onValueChanged;

  Vector2 normalizedPosition() const { return normalizedPosition_; }
  // Each axis is clamped to 0..1; a position equal to the current one fires nothing.
  void SetNormalizedPosition(Vector2 position);
  float horizontalNormalizedPosition() const { return normalizedPosition_.x; }
  void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition_.y}); }
  float verticalNormalizedPosition() const { return normalizedPosition_.y; }
  void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition_.x, y}); }

 private:
  Vector2 normalizedPosition_{0, 1};  // scrolled to the top
};

}  // namespace platform
