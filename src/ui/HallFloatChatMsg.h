#pragma once

#include "platform/engine/Component.h"

// The lobby's floating chat component. It remembers whether a table has been
// entered since the lobby last started.
class HallFloatChatMsg : public platform::MonoBehaviour {
  PLATFORM_COMPONENT("HallFloatChatMsg")

 public:
  enum class GameScene { hall = 0, game = 1 };

  static GameScene _currGameScene;
};
