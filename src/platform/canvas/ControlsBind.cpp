/*
 * Makes the canvas controls usable from scripts by registering their properties, fields and
 * methods by name, and wraps their events in small host objects. When a script reads a property
 * such as onClick, Of builds a ControlEvent that holds the control weakly. Calls on that object go
 * through Owner to the UiEvent member inside the control, so the listeners live in the control and
 * not in the wrapper. DeclareCanvasControls is the entry point and registers the event classes
 * first, then the components that hand them out.
 */
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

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
#include "platform/canvas/UiEvent.h"
#include "platform/engine/ComponentClass.h"
#include "platform/engine/ValueBox.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/DelegateConvert.h"
#include "platform/runtime/HostObject.h"

namespace platform {

namespace {

// A class name given as a template argument.
template <std::size_t N>
struct EventName {
  // N counts the terminating zero, so that is copied too, and the name can later be read as an
  // ordinary C string.
  constexpr EventName(const char (&text)[N]) { std::copy_n(text, N, name); }  // NOLINT(google-explicit-constructor)
  // Public because a class type used as a template argument may have no private members.
  char name[N];
};

// A control's event as the scripts hold it (a button's click, a slider's
// change): it keeps the control alive no longer than the control's object
// does, and a destroyed control's event takes and fires nothing. A script
// function is a listener keyed by that function, so removing it finds it
// again; an error in it is logged where it is called and goes no further.
template <class Control, auto Member, EventName Name,
          class Event = std::remove_cvref_t<decltype(std::declval<Control&>().*Member)>>
class ControlEvent;

// Takes the argument types out of the member's UiEvent type. The general template above is only
// declared, so naming a member that is not a UiEvent fails to compile.
template <class Control, auto Member, EventName Name, class... Args>
class ControlEvent<Control, Member, Name, UiEvent<Args...>> final : public HostObject {
 public:
  // Built from the character pointer, so its length stops before the terminating zero. The view
  // stays valid because a template argument object lives as long as the program.
  static constexpr std::string_view kClassName{Name.name};
  std::string_view ClassName() const override { return kClassName; }
  using Listener = typename UiEvent<Args...>::Listener;

  // Property getters receive a const control, yet adding a listener changes it, so const is cast
  // away before the cast down to Control. The control must already be owned by a shared pointer,
  // or shared_from_this throws.
  explicit ControlEvent(const Control& control)
      : control_(std::static_pointer_cast<Control>(std::const_pointer_cast<Object>(control.shared_from_this()))) {}
  bool IsAlive() const override { return Owner() != nullptr; }

  void AddListener(Listener listener) {
    if (Control* c = Owner()) (c->*Member).AddListener(std::move(listener));
  }
  // False when the control is gone, without looking for the listener.
  bool RemoveListener(const Listener& listener) {
    Control* c = Owner();
    return c != nullptr && (c->*Member).RemoveListener(listener);
  }
  void RemoveAllListeners() {
    if (Control* c = Owner()) (c->*Member).RemoveAllListeners();
  }
  // Runs the control's listeners with the given arguments and does not itself set the control's
  // value: Invoke(0.5) on a slider's event passes 0.5 on without calling SetValue.
  void Invoke(DelegateParam<Args>... args) {
    if (Control* c = Owner()) (c->*Member).Invoke(args...);
  }

  // These names are what scripts call, so renaming one breaks the scripts that use it.
  static void Declare(ClassRegistry& registry) {
    ClassBuilder<ControlEvent>()
        .Method("AddListener", &ControlEvent::AddListener)
        .Method("RemoveListener", &ControlEvent::RemoveListener)
        .Method("RemoveAllListeners", &ControlEvent::RemoveAllListeners)
        .Method("Invoke", &ControlEvent::Invoke)
        .Register(registry);
  }
  // The getter of the control's property that hands the event out.
  static std::shared_ptr<ControlEvent> Of(const Control& control) { return std::make_shared<ControlEvent>(control); }

 private:
  // Null in two cases: the control's memory is gone, or something still holds it but it is no
  // longer alive. Asked again on every call, since a script may keep the event long after the
  // control was destroyed.
  Control* Owner() const {
    std::shared_ptr<Control> c = control_.lock();
    return c && c->IsAlive() ? c.get() : nullptr;
  }
  // Weak, so a script that stores the event does not keep the control in memory.
  std::weak_ptr<Control> control_;
};

using ButtonClickedEvent = ControlEvent<Button, &Button::onClick, "Engine.UI.Button.ButtonClickedEvent">;
using ToggleEvent = ControlEvent<Toggle, &Toggle::onValueChanged, "Engine.UI.Toggle.ToggleEvent">;
using SliderEvent = ControlEvent<Slider, &Slider::onValueChanged, "Engine.UI.Slider.SliderEvent">;
using ScrollRectEvent = ControlEvent<ScrollRect, &ScrollRect::onValueChanged, "Engine.UI.ScrollRect.ScrollRectEvent">;
using InputChangeEvent = ControlEvent<InputField, &InputField::onValueChanged, "Engine.UI.InputField.OnChangeEvent">;
using InputSubmitEvent = ControlEvent<InputField, &InputField::onEndEdit, "Engine.UI.InputField.SubmitEvent">;

}  // namespace

// Two event classes serve InputField, one per event member; ToggleGroup has none.
void DeclareCanvasControls(ClassRegistry& registry) {
  ButtonClickedEvent::Declare(registry);
  ToggleEvent::Declare(registry);
  SliderEvent::Declare(registry);
  ScrollRectEvent::Declare(registry);
  InputChangeEvent::Declare(registry);
  InputSubmitEvent::Declare(registry);
  // onClick has a getter and no setter: scripts add listeners to the event but cannot replace it.
  // Reading it twice gives two wrapper objects over the same listeners, so one added through the
  // first can be removed through the second.
  ComponentClass<Button>()
      .Property("interactable", &Button::interactable, &Button::SetInteractable)
      .Property("onClick", &ButtonClickedEvent::Of)
      .Register(registry);
  ComponentClass<ToggleGroup>()
      .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
      .Method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn)
      .Method("ActiveToggles", &ToggleGroup::ActiveToggles)
      .Method("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff)
      .Register(registry);
  // isOn and group go through their setters, so a script's assignment runs the same code as a
  // native caller's, while interactable and graphic are bound straight to the data members.
  ComponentClass<Toggle>()
      .Field("interactable", &Toggle::interactable)
      .Field("graphic", &Toggle::graphic)
      .Property("isOn", &Toggle::isOn, &Toggle::SetIsOn)
      .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify)
      .Property("onValueChanged", &ToggleEvent::Of)
      .Property("group", [](const Toggle& t) { return t.group(); },
                [](Toggle& t, const std::shared_ptr<ToggleGroup>& g) { t.SetGroup(g); })
      .Register(registry);
  // The value, both limits and wholeNumbers go through setters. normalizedValue is read only here,
  // so scripts move the slider through value or SetValueWithoutNotify.
  ComponentClass<Slider>()
      .Property("value", &Slider::value, &Slider::SetValue)
      .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
      .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
      .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
      .Property("normalizedValue", &Slider::normalizedValue)
      .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify)
      .Property("onValueChanged", &SliderEvent::Of)
      .Register(registry);
  // movementType crosses to scripts as its enum number and is cast back unchanged, so a script
  // must assign a number that MovementType defines.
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
      .Property("onValueChanged", &ScrollRectEvent::Of)
      .Register(registry);
  // isFocused can only be read; scripts change the focus with ActivateInputField and
  // DeactivateInputField. Assigning text goes through SetText.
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
      .Property("onValueChanged", &InputChangeEvent::Of)
      .Property("onEndEdit", &InputSubmitEvent::Of)
      .Register(registry);
}

}  // namespace platform
