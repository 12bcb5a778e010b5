#pragma once

#include "platform/engine/Component.h"

// The game type of the table being entered or shown, shared by the host code
// and the scripts. The numbers also name the games in chat information and in
// the scripts' entry points.
class GameTypeScript : public platform::GameBehaviour {
  PLATFORM_CLASS("GameTypeScript")

 public:
  enum class GameType { none = 0, baccarat = 9, blackjack = 10, Slot = 17, Roulett = 21 };

  // Which of the two interface states the scripts are in; no host code reads it.
  enum class InterfaceState { first = 0, second = 1 };

  static GameType _gameType;
  static InterfaceState _InterState;
};
