#include <memory>
#include <string>
#include <string_view>

#include "platform/canvas/Button.h"
#include "platform/canvas/CanvasClasses.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/InputField.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/ScrollRect.h"
#include "platform/canvas/Slider.h"
#include "platform/canvas/Text.h"
#include "platform/canvas/Toggle.h"
#include "platform/canvas/ToggleGroup.h"
#include "platform/engine/ComponentClass.h"
#include "platform/engine/ValueBox.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/DelegateConvert.h"
#include "platform/runtime/HostObject.h"

namespace platform {

namespace {

// A button's click event as the scripts hold it: it keeps the button alive
// no longer than the button's object does, and a destroyed button's event
// takes and fires nothing.
class ButtonClickedEvent final : public HostObject {
  PLATFORM_CLASS("Engine.UI.Button.ButtonClickedEvent")

 public:
  using Listener = Button::ButtonClickedEvent::Listener;
  explicit ButtonClickedEvent(const Button& button)
      : button_(std::static_pointer_cast<Button>(std::const_pointer_cast<Object>(button.shared_from_this()))) {}
  bool IsAlive() const override { return Owner() != nullptr; }

  void AddListener(Listener listener) {
    if (Button* b = Owner()) b->onClick.AddListener(std::move(listener));
  }
  bool RemoveListener(const Listener& listener) {
    Button* b = Owner();
    return b != nullptr && b->onClick.RemoveListener(listener);
  }
  void RemoveAllListeners() {
    if (Button* b = Owner()) b->onClick.RemoveAllListeners();
  }
  void Invoke() {
    if (Button* b = Owner()) b->onClick.Invoke();
  }

 private:
  Button* Owner() const {
    std::shared_ptr<Button> b = button_.lock();
    return b && b->IsAlive() ? b.get() : nullptr;
  }
  std::weak_ptr<Button> button_;
};

}  // namespace

void DeclareCanvasControls(ClassRegistry& registry) {
  ClassBuilder<ButtonClickedEvent>()
      .Method("AddListener", &ButtonClickedEvent::AddListener)
      .Method("RemoveListener", &ButtonClickedEvent::RemoveListener)
      .Method("RemoveAllListeners", &ButtonClickedEvent::RemoveAllListeners)
      .Method("Invoke", &ButtonClickedEvent::Invoke)
      .Register(registry);
  ComponentClass<Button>()
      .Property("interactable", &Button::interactable, &Button::SetInteractable)
      .Property("onClick", [](const Button& b) { return std::make_shared<ButtonClickedEvent>(b); })
      .Register(registry);
  ComponentClass<ToggleGroup>()
      .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
      .Method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn)
      .Method("ActiveToggles", &ToggleGroup::ActiveToggles)
      .Method("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff)
      .Register(registry);
  ComponentClass<Toggle>()
      .Field("interactable", &Toggle::interactable)
      .Field("graphic", &Toggle::graphic)
      .Property("isOn", &Toggle::isOn, &Toggle::SetIsOn)
      .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify)
      .Property("group", [](const Toggle& t) { return t.group(); },
                [](Toggle& t, const std::shared_ptr<ToggleGroup>& g) { t.SetGroup(g); })
      .Register(registry);
  ComponentClass<Slider>()
      .Property("value", &Slider::value, &Slider::SetValue)
      .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
      .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
      .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
      .Property("normalizedValue", &Slider::normalizedValue)
      .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify)
      .Register(registry);
  ComponentClass<ScrollRect>()
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Property("movementType", [](const ScrollRect& s) { return static_cast<int>(s.movementType); },
                [](ScrollRect& s, int v) { s.movementType = static_cast<ScrollRect::MovementType>(v); })
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .Property("velocity", &ScrollRect::velocity, &ScrollRect::SetVelocity)
      .Property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::SetNormalizedPosition)
      .Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                &ScrollRect::SetHorizontalNormalizedPosition)
      .Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                &ScrollRect::SetVerticalNormalizedPosition)
      .Method("StopMovement", &ScrollRect::StopMovement)
      .Register(registry);
  ComponentClass<InputField>()
      .Property("text", [](const InputField& f) { return f.text(); },
                [](InputField& f, std::string_view text) { f.SetText(text); })
      .Field("characterLimit", &InputField::characterLimit)
      .Field("readOnly", &InputField::readOnly)
      .Field("interactable", &InputField::interactable)
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Property("isFocused", &InputField::isFocused)
      .Method("ActivateInputField", &InputField::ActivateInputField)
      .Method("DeactivateInputField", &InputField::DeactivateInputField)
      .Register(registry);
}

}  // namespace platform
