#pragma once

#include "platform/engine/Math.h"

namespace platform {

class GameObject;

// What every UI event carries: the object selected when it was sent.
struct BaseEventData {
  GameObject* selectedObject = nullptr;
  // Set by a handler that consumed the event.
  bool used = false;
  void Use() { used = true; }
};

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// A pointer (mouse or touch) event: where it is, which button, which
// objects it pressed and is over.
struct PointerEventData : BaseEventData {
  Vector2 position;
  Vector2 pressPosition;
  PointerButton button = PointerButton::Left;
  int clickCount = 0;
  GameObject* pointerEnter = nullptr;  // the object the pointer is over
  GameObject* pointerPress = nullptr;  // the object that received the press
};

}  // namespace platform
