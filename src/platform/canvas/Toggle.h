#pragma once

#include <memory>

#include "platform/canvas/EventInterfaces.h"
#include "platform/canvas/UiEvent.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {

class Graphic;
class ToggleGroup;

// A switch: a click or a submit on it flips isOn while it is interactable
// (and no canvas group over it says otherwise). Its graphic (the check mark)
// is shown only while on. In a group, turning one on turns the others off,
// and the last one on cannot be turned off unless the group allows it.
// Every change fires onValueChanged with the new state.
class Toggle : public GameBehaviour, public IPointerClickHandler, public ISubmitHandler {
  PLATFORM_CLASS("Engine.UI.Toggle")

 public:
  using ToggleEvent = UiEvent<bool>;

  Toggle() = default;
  Toggle(const Toggle& other)
      : GameBehaviour(other), interactable(other.interactable), graphic(other.graphic), isOn_(other.isOn_) {}

  ToggleEvent onValueChanged;
  bool interactable = true;
  std::shared_ptr<Graphic> graphic;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(const std::shared_ptr<ToggleGroup>& group);

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic() const;
  bool Interactable() const;

  bool isOn_ = false;
  Handle<ToggleGroup> group_;
};

}  // namespace platform
