#pragma once

#include <string_view>

#include "platform/canvas/BaseEventData.h"
#include "platform/engine/Math.h"

namespace platform {

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// A pointer (mouse or touch) event: where it is, which button, which
// objects it pressed, drags and is over.
struct PointerEventData : BaseEventData {
  static constexpr std::string_view kClassName = "Engine.EventSystems.PointerEventData";
  std::string_view ClassName() const override { return kClassName; }
  int pointerId = -1;  // the finger's id for a touch; -1 for the mouse
  Vector2 position;
  Vector2 delta;  // since the previous frame
  Vector2 pressPosition;
  Vector2 scrollDelta;
  PointerButton button = PointerButton::Left;
  int clickCount = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  GameObject* pointerEnter = nullptr;     // the object the pointer is over
  GameObject* pointerPress = nullptr;     // the object that received the press
  GameObject* rawPointerPress = nullptr;  // the object under the pointer at the press
  GameObject* pointerDrag = nullptr;      // the object that receives the drag
  GameObject* pointerCurrentRaycast = nullptr;  // the topmost object hit now
};

}  // namespace platform
