#include "platform/canvas/ToggleGroup.h"

#include <algorithm>

#include "platform/canvas/Toggle.h"

namespace platform {

void ToggleGroup::RegisterToggle(const std::shared_ptr<Toggle>& toggle) {
  std::erase_if(toggles_, [&](const Handle<Toggle>& t) { return !t || t.get() == toggle.get(); });
  toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(const Toggle& toggle) {
  std::erase_if(toggles_, [&](const Handle<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(const Toggle& toggle) {
  const std::vector<Handle<Toggle>> members = toggles_;
  for (const auto& member : members) {
    if (Toggle* other = member.get(); other != nullptr && other != &toggle && other->isOn()) {
      other->isOn_ = false;
      other->ShowGraphic();
      other->onValueChanged.Invoke(false);
    }
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Handle<Toggle>& t) { return t && t->isOn(); });
}

std::vector<std::shared_ptr<Toggle>> ToggleGroup::ActiveToggles() const {
  std::vector<std::shared_ptr<Toggle>> on;
  for (const auto& toggle : toggles_) {
    if (auto live = toggle.lock(); live && live->isOn()) on.push_back(std::move(live));
  }
  return on;
}

void ToggleGroup::SetAllTogglesOff() {
  const bool allowed = allowSwitchOff;
  allowSwitchOff = true;
  for (const auto& toggle : toggles_) {
    if (Toggle* live = toggle.get()) live->SetIsOn(false);
  }
  allowSwitchOff = allowed;
}

}  // namespace platform
