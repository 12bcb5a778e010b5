#pragma once

#include "platform/engine/Component.h"

// A component that may sit on scene objects and does nothing.
class DebugTest : public platform::GameBehaviour {
  PLATFORM_CLASS("DebugTest")
};
