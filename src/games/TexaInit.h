#pragma once

#include "platform/engine/Component.h"

// The hold'em scene's start-up hook: when it is created it announces the
// scene on the bus ("ComEvent::GAME_ENTER_TEXAS", no arguments), once per
// scene load. It does nothing afterwards.
class TexaInit : public platform::GameBehaviour {
  PLATFORM_CLASS("TexaInit")

 public:
  void Awake() override;
};
