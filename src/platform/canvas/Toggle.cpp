/*
 * Sends clicks, submits and setter calls through Set, which may refuse to turn off a group's last
 * toggle, then stores the state, tells the group, updates the graphic and fires the event. The
 * group bypasses Set when it turns other toggles off. Enabling registers the toggle with its group
 * and disabling removes it.
 */
#include "platform/canvas/Toggle.h"

#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/ToggleGroup.h"
#include "platform/engine/GameObject.h"

namespace platform {

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) {
    // No event fires for an unchanged state, but the graphic is brought in line in case it was
    // assigned since.
    ShowGraphic();
    return;
  }
  if (!on && group_ && isActiveAndEnabled() && !group_->allowSwitchOff) {
    // The group keeps one on: this one, when no other is.
    bool other = false;
    for (const auto& toggle : group_->ActiveToggles()) other = other || toggle.get() != this;
    if (!other) return;
  }
  // Stored before the group is told, so listeners on the toggles it turns off already see this one
  // on.
  isOn_ = on;
  if (on && group_ && isActiveAndEnabled()) group_->NotifyToggleOn(*this);
  ShowGraphic();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() const {
  if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::SetGroup(const std::shared_ptr<ToggleGroup>& group) {
  if (group_) group_->UnregisterToggle(*this);
  group_ = group;
  // An inactive toggle only remembers its group; OnEnable registers it later.
  if (group && isActiveAndEnabled()) {
    group->RegisterToggle(std::static_pointer_cast<Toggle>(shared_from_this()));
    if (isOn_) group->NotifyToggleOn(*this);
  }
}

void Toggle::OnEnable() {
  if (group_) group_->RegisterToggle(std::static_pointer_cast<Toggle>(shared_from_this()));
  ShowGraphic();
}

void Toggle::OnDisable() {
  if (group_) group_->UnregisterToggle(*this);
}

bool Toggle::Interactable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::InteractableOf(*gameObject());
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left || !Interactable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData& /*eventData*/) {
  if (Interactable()) SetIsOn(!isOn_);
}

}  // namespace platform
