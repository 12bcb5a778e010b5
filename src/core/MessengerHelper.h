#pragma once

#include "platform/engine/Component.h"

// The bus's scene presence, on the object "MessengerHelper": it lives across
// scene loads, and when it is switched off (also when its object is destroyed)
// it empties the bus, so listeners of a finished run are not called.
class MessengerHelper : public platform::GameBehaviour {
  PLATFORM_CLASS("MessengerHelper")

 public:
  // Keeps its object across scene loads.
  void Awake() override;
  // Runs Messenger::Cleanup.
  void OnDisable() override;
  // Destroys its own object, which switches it off and so empties the bus.
  void OnApplicationQuit() override;
};
