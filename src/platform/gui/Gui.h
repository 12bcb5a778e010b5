#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace platform {

// Something that draws in the immediate-mode GUI pass.
class GuiDrawer {
 public:
  virtual ~GuiDrawer() = default;
  virtual void OnGUI() = 0;
};

// One control drawn in a pass.
struct GuiDrawn {
  enum class Kind { Button, Label };
  Kind kind;
  Rect rect;
  std::string text;
};

// A headless immediate-mode GUI. Once per frame, after the end-of-frame
// routines, every registered drawer's OnGUI runs in the order registered;
// the controls they draw are recorded (screen coordinates, top-left origin)
// instead of painted. Clicks queued before the pass press the first button
// drawn under them. State is per engine; main thread only.
class Gui {
 public:
  // True when a queued click lies inside rect (the click is used up).
  static bool Button(Rect rect, std::string_view caption);
  static void Label(Rect rect, std::string_view text);

  // A click at point for the next pass; clicks no button took are dropped
  // when the pass ends.
  static void QueueClick(Vector2 point);

  // Drawers are held weakly: one that goes away simply stops drawing.
  static void AddDrawer(const std::shared_ptr<GuiDrawer>& drawer);
  static void RemoveDrawer(const GuiDrawer* drawer);

  // What the last pass drew, in order.
  static std::vector<GuiDrawn> Drawn();

  // Runs one pass now; the frame does this by itself.
  static void RunPass();
};

}  // namespace platform
