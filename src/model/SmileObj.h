#pragma once

#include <cstdint>

#include "core/DependencyObject.h"
#include "platform/runtime/HostObject.h"

namespace Vorno::Game {

// One emote the player owns (an element of the hall's smileArr): the 32-bit
// properties pid and deadline, default 0. The host never makes one.
class SmileObj : public zu::framework::data::DependencyObject {
  PLATFORM_CLASS("Vorno.Game.SmileObj")

 public:
  // Emote kinds.
  static constexpr std::int32_t XUANCAI = 7;
  static constexpr std::int32_t MOFA = 8;
};

}  // namespace Vorno::Game
