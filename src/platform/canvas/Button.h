#pragma once

#include "platform/canvas/EventInterfaces.h"
#include "platform/canvas/UiEvent.h"
#include "platform/engine/Component.h"

namespace platform {

// A clickable control: a pointer click on it (or on its children) fires
// onClick while it is active, enabled and interactable.
class Button : public GameBehaviour, public IPointerClickHandler {
  PLATFORM_CLASS("Engine.UI.Button")

 public:
  using ButtonClickedEvent = UiEvent<>;

  Button() = default;
  Button(const Button& other) : GameBehaviour(other), interactable_(other.interactable_) {}

  ButtonClickedEvent onClick;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  bool interactable_ = true;
};

}  // namespace platform
