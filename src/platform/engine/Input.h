#pragma once

#include "platform/engine/Math.h"

namespace platform {

// The pointer as the host's input (or a test) last placed it: the mouse, or
// the first touch. Per engine; main thread only.
class Input {
 public:
  // In pixels from the bottom-left corner of the screen; (0, 0) until set.
  static Vector2 mousePosition();
  static void SetMousePosition(Vector2 position);
};

}  // namespace platform
