#pragma once

#include <memory>
#include <vector>

#include "platform/canvas/PointerEventData.h"
#include "platform/engine/Object.h"

namespace platform {

class Engine;
class GameObject;

// Reads the pointer input every frame, in the input phase, and turns it
// into UI events through the canvas ray casters: the mouse (button 0) while
// no finger touches the screen, and each touch by its finger id; the return
// key submits and the back key cancels on the selected object, which gets
// update-selected every frame.
//
// Per pointer: enter and exit as it moves over objects (every object from
// the one hit up to the root that the previous hover did not share); at a
// press, down to the nearest down handler (the press goes to the nearest
// click handler when none takes down) and initialize-potential-drag to the
// nearest drag handler; a selection on another handler is cleared; once the
// pointer has moved kPixelDragThreshold pixels, begin-drag, then drag on
// every frame it moves (a press that turns into a drag gets up and no
// click); at the release, up to the pressed object, then click when the
// release is over the same click handler and no drag took it over, else drop
// to the nearest drop handler under the pointer when dragging, and end-drag.
// A lifted finger exits everything it entered. A frame in which the mouse
// neither moved nor changed its button costs no ray cast. One per engine,
// hooked in when the first canvas ray caster is enabled. Main thread only.
class PointerInputModule {
 public:
  // Hooks the module into the current engine's frame (once).
  static void Activate();
  // The event data of a pointer that is down or hovering, for tests and
  // widgets; null when it is not known.
  static const PointerEventData* Pointer(int pointerId);

  PointerInputModule() = default;
  PointerInputModule(const PointerInputModule&) = delete;
  PointerInputModule& operator=(const PointerInputModule&) = delete;
  ~PointerInputModule();

 private:
  struct State {
    int id = -1;
    std::shared_ptr<PointerEventData> data = std::make_shared<PointerEventData>();
    Handle<GameObject> enter, press, rawPress, drag, current;
    std::vector<Handle<GameObject>> hovered;
    Handle<GameObject> lastPress;
    double clickTime = -1;
    bool down = false;
    bool moved = false;  // position changed this frame
  };

  void Attach(Engine& engine);
  void Process();
  void ProcessKeys();
  void ProcessMouse();
  void ProcessTouches();
  State& StateOf(int id);
  void Place(State& state, Vector2 position);
  void Refresh(State& state) const;
  void EnterExit(State& state, GameObject* target);
  void Press(State& state);
  void Release(State& state, bool lifted);
  void Drag(State& state);

  Engine* engine_ = nullptr;
  int hook_ = 0;
  std::vector<State> states_;
  Vector2 lastMouse_{-1, -1};
};

}  // namespace platform
