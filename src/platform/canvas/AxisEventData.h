#pragma once

#include <string_view>

#include "platform/canvas/BaseEventData.h"
#include "platform/engine/Math.h"

namespace platform {

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

// A directional navigation event (arrow keys, a pad).
struct AxisEventData : BaseEventData {
  static constexpr std::string_view kClassName = "Engine.EventSystems.AxisEventData";
  std::string_view ClassName() const override { return kClassName; }
  MoveDirection moveDir = MoveDirection::None;
  Vector2 moveVector;
};

}  // namespace platform
