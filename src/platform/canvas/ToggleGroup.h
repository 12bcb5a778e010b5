#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {

class Toggle;

// Toggles of which at most one is on; unless allowSwitchOff, the one on
// stays on when clicked.
class ToggleGroup : public Behaviour {
  PLATFORM_CLASS("Engine.UI.ToggleGroup")

 public:
  ToggleGroup() = default;
  ToggleGroup(const ToggleGroup& other) : Behaviour(other), allowSwitchOff(other.allowSwitchOff) {}

  bool allowSwitchOff = false;

  void RegisterToggle(const std::shared_ptr<Toggle>& toggle);
  void UnregisterToggle(const Toggle& toggle);
  // Turns every other toggle of the group off.
  void NotifyToggleOn(const Toggle& toggle);
  bool AnyTogglesOn() const;
  std::vector<std::shared_ptr<Toggle>> ActiveToggles() const;
  void SetAllTogglesOff();

 private:
  // Weak: each toggle holds its group.
  std::vector<std::weak_ptr<Toggle>> toggles_;
};

}  // namespace platform
