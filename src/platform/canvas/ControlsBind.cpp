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

namespace platform {

void DeclareCanvasControls(ClassRegistry& registry) {
  ComponentClass<Button>()
      .Property("interactable", &Button::interactable, &Button::SetInteractable)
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
