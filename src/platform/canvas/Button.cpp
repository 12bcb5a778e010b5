/*
 * Fires the click event for left clicks while the button can take input.
 */
#include "platform/canvas/Button.h"

namespace platform {

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !interactable_) return;
  onClick.Invoke();
}

}  // namespace platform
