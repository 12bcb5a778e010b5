/*
 * Keeps weak references to the registered toggles and, when one reports itself on, turns the
 * others off and fires their events. Toggle::Set relies on ActiveToggles to decide whether the
 * last one may go off.
 */
#include "platform/canvas/ToggleGroup.h"

#include <algorithm>

#include "platform/canvas/Toggle.h"

namespace platform {

namespace {

std::shared_ptr<Toggle> Live(const std::weak_ptr<Toggle>& toggle) {
  auto live = toggle.lock();
  return live && live->IsAlive() ? live : nullptr;
}

}  // namespace

void ToggleGroup::RegisterToggle(const std::shared_ptr<Toggle>& toggle) {
  // One pass drops dead entries and any earlier entry of this toggle, so registering twice does
  // not list it twice.
  std::erase_if(toggles_, [&](const std::weak_ptr<Toggle>& t) {
    auto live = Live(t);
    return !live || live == toggle;
  });
  toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(const Toggle& toggle) {
  std::erase_if(toggles_, [&](const std::weak_ptr<Toggle>& t) {
    auto live = Live(t);
    return !live || live.get() == &toggle;
  });
}

void ToggleGroup::NotifyToggleOn(const Toggle& toggle) {
  // Works on a copy, because a listener called below may register or unregister toggles and so
  // change the list.
  const std::vector<std::weak_ptr<Toggle>> members = toggles_;
  for (const auto& member : members) {
    if (auto other = Live(member); other && other.get() != &toggle && other->isOn()) {
      // Written directly, so the refusal in Toggle::Set does not apply here.
      other->isOn_ = false;
      other->ShowGraphic();
      other->onValueChanged.Invoke(false);
    }
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const std::weak_ptr<Toggle>& t) {
    auto live = Live(t);
    return live && live->isOn();
  });
}

std::vector<std::shared_ptr<Toggle>> ToggleGroup::ActiveToggles() const {
  std::vector<std::shared_ptr<Toggle>> on;
  for (const auto& toggle : toggles_) {
    if (auto live = Live(toggle); live && live->isOn()) on.push_back(std::move(live));
  }
  return on;
}

void ToggleGroup::SetAllTogglesOff() {
  const bool allowed = allowSwitchOff;
  // Lifted during the loop, since Toggle::Set would otherwise refuse to turn off the last one.
  allowSwitchOff = true;
  for (const auto& toggle : toggles_) {
    if (auto live = Live(toggle)) live->SetIsOn(false);
  }
  allowSwitchOff = allowed;
}

}  // namespace platform
