#pragma once

#include "platform/canvas/PointerEventData.h"

namespace platform {

class GameObject;

// The canvas event system, headless: input (or a test) names the object a
// pointer event lands on and the event system delivers it to the handlers
// on that object's components, as the pointer ray casts would.
//
// Click, down and up go to the nearest object, from the given one up through
// its parents, that has an active handler for them (a click on a button's
// label reaches the button); enter and exit go to the object and to each of
// its parents. A handler is a component that is alive, on an object active in
// the hierarchy, and enabled when it is a behaviour. A handler that throws is
// logged and the delivery goes on. Per engine; main thread only.
class EventSystem {
 public:
  // Each returns the object whose handlers received the event, or null.
  static GameObject* Click(GameObject& target);
  static GameObject* Down(GameObject& target);
  static GameObject* Up(GameObject& target);
  // The number of objects whose handlers received it.
  static int Enter(GameObject& target);
  static int Exit(GameObject& target);

  // Moves the selection: the previous object gets deselect, the new one
  // select. Null clears it.
  static void SetSelectedGameObject(GameObject* selected);
  static GameObject* currentSelectedGameObject();
  // Sends update-selected to the selected object (once per frame in a running UI).
  static void UpdateSelected();
};

}  // namespace platform
