#pragma once

#include "core/DependencyObject.h"
#include "platform/runtime/HostObject.h"

namespace Vorno::Game {

// The lobby's badge counters, each a 32-bit property stored under its own name
// with default 0: allPointNum, propPointNum, emailFriPointNum,
// emailSysPointNum, emailAllPointNum, activePointNum. The lobby menu makes a
// new one each time it starts and binds three of them to its badges.
class HallHotPointInfo : public zu::framework::data::DependencyObject {
  PLATFORM_CLASS("Vorno.Game.HallHotPointInfo")
};

}  // namespace Vorno::Game
