#pragma once

#include "core/DependencyObject.h"
#include "platform/runtime/HostObject.h"

// Friend records the client carries from earlier screens; nothing in it makes
// or reads them. Plain property bags: each property is stored under its own
// name (LegacyRecordsBind.cpp lists them with their defaults); `name` and
// `nickname` store their text URL-unescaped. The server's JSON keys for them
// are Configs.FRIEND.

namespace Vorno::Game {

class FriendInfo : public zu::framework::data::DependencyObject {
  PLATFORM_CLASS("Vorno.Game.FriendInfo")
};

}  // namespace Vorno::Game

namespace DererOzod {

class FriendInfo : public zu::framework::data::DependencyObject {
  PLATFORM_CLASS("DererOzod.FriendInfo")
};

}  // namespace DererOzod
