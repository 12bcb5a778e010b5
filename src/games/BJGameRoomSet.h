#pragma once

#include <memory>
#include <vector>

#include "platform/runtime/HostObject.h"

// A blackjack room record; it has no fields.
class BJGameRoom : public platform::HostObject {
  PLATFORM_CLASS("BJGameRoom")
};

// The blackjack room list, empty from start-up; nothing in the client fills it.
class BJGameRoomSet {
  PLATFORM_CLASS_NAME("BJGameRoomSet")

 public:
  BJGameRoomSet() = delete;

  static std::vector<std::shared_ptr<BJGameRoom>> roomList;
};
