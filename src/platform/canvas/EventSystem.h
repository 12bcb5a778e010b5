#pragma once

#include "platform/canvas/AxisEventData.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/engine/Math.h"

namespace platform {

class GameObject;

// The canvas event system: the selection and the events that go to it
// (select, deselect, update-selected, submit, cancel, move), and direct
// deliveries that name the object a pointer event lands on, as the pointer
// ray casts would. Pointer input itself (mouse, touches) is read every frame
// by the PointerInputModule once a canvas ray caster is enabled.
//
// Click, down and up go to the nearest object, from the given one up through
// its parents, that has a receiving handler for them (a click on a button's
// label reaches the button); enter and exit go to the object and to each of
// its parents. A handler is a component that is alive, on an object active in
// the hierarchy, and enabled when it is a behaviour (ExecuteEvents). Per
// engine; main thread only.
class EventSystem {
 public:
  // The distance in pixels a pressed pointer moves before a drag begins.
  static constexpr float kPixelDragThreshold = 10;

  // Each returns the object whose handlers received the event, or null.
  static GameObject* Click(GameObject& target);
  static GameObject* Down(GameObject& target);
  static GameObject* Up(GameObject& target);
  // The number of objects whose handlers received it.
  static int Enter(GameObject& target);
  static int Exit(GameObject& target);
  // Scroll at a screen point: to the nearest scroll handler above the topmost graphic hit there.
  static GameObject* Scroll(Vector2 screenPoint, Vector2 scrollDelta);

  // Moves the selection: the previous object gets deselect, the new one
  // select. Null clears it.
  static void SetSelectedGameObject(GameObject* selected);
  static GameObject* currentSelectedGameObject();
  // Sends update-selected to the selected object (once a frame while input runs).
  static void UpdateSelected();
  // Submit (the return key), cancel (the back key) and directional moves go
  // to the selected object's own handlers; the object that received it, or null.
  static GameObject* Submit();
  static GameObject* Cancel();
  static GameObject* Move(MoveDirection direction);
};

}  // namespace platform
