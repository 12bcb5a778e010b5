#pragma once

#include "platform/engine/Component.h"

// A component that may sit on scene objects; its first-frame and per-frame
// hooks do nothing.
class EmailChecker : public platform::GameBehaviour {
  PLATFORM_CLASS("EmailChecker")

 public:
  void Start() override;
  void Update() override;
};
