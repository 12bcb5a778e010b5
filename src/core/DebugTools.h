#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Gui.h"

// The on-screen log: a plain label over the whole screen holding every line
// fed so far, and a "clean" button near the bottom-right corner that empties
// it. The text lives for the whole run; the object carrying the overlay is
// an ordinary scene object, so a scene change destroys it and the next feed
// makes a new one. Main thread only.
class DebugTools : public platform::GameBehaviour, public platform::GuiDrawer {
  PLATFORM_CLASS("DebugTools")

 public:
  // The overlay text; the scripts may read and replace it.
  static std::string log;
  // The object that carries the overlay; reads as none once destroyed.
  static platform::Handle<platform::GameObject> obj;

  // Appends message and "\n\r" to log and, when the overlay object is gone,
  // makes a new object "DebugTools" with this component. The caller writes
  // the message to the engine log itself.
  static void Feed(std::string_view message);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnGUI() override;
};
