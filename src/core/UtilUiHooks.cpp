// The members of Util that hook script functions to canvas UI events.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "core/Util.h"
#include "core/UtilSupport.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/EventInterfaces.h"
#include "platform/canvas/ScrollRect.h"
#include "platform/canvas/Slider.h"
#include "platform/engine/Log.h"

namespace {

using platform::Value;
using util_support::CallScript;
using util_support::Missing;

// The screens' event adapter, found and added by class name (it lives above
// this layer).
constexpr std::string_view kEventListenerClass = "EventListener";

// An object hooked by a handler of its own component, held weakly so that
// the component does not keep its object alive.
Value ObjectValue(const std::weak_ptr<platform::Object>& object) {
  std::shared_ptr<platform::Object> alive = object.lock();
  if (!alive || !alive->IsAlive()) return {};
  return Value(std::static_pointer_cast<platform::GameObject>(alive));
}

}  // namespace

void Util::AddClick(platform::GameObject* go, platform::Value luafuc) {
  if (Missing(go)) throw std::invalid_argument("Util.AddClick: the object is missing");
  std::shared_ptr<platform::Component> adapter = go->GetComponent(kEventListenerClass);
  if (!adapter) adapter = go->AddComponent(kEventListenerClass);
  auto* source = dynamic_cast<platform::IClickDelegateSource*>(adapter.get());
  if (source == nullptr) throw std::logic_error("Util.AddClick: the event adapter EventListener is not available");
  source->ClickDelegate().Add(platform::GameObjectDelegate::Target(
      [function = std::move(luafuc)](platform::GameObject*) { CallScript(function, {}, "AddClick"); }));
}

void Util::AddBtnClick(platform::GameObject* go, platform::Value luafuc) {
  if (Missing(go)) {
    platform::Log::Error("AddBtnClick: the object is missing");
    return;
  }
  const auto button = go->GetComponent<platform::Button>();
  if (!button) return;
  button->onClick.AddListener(
      platform::Button::ButtonClickedEvent::Listener([function = std::move(luafuc), object = go->weak_from_this()] {
        CallScript(function, {ObjectValue(object)}, "AddBtnClick");
      }));
}

void Util::OnScrollValueChanged(platform::GameObject* go, platform::Value luafuc) {
  if (Missing(go)) {
    platform::Log::Error("OnScrollValueChanged: the object is missing");
    return;
  }
  const auto scroll = go->GetComponent<platform::ScrollRect>();
  if (!scroll) return;
  scroll->onValueChanged.AddListener(platform::ScrollRect::ScrollRectEvent::Listener(
      [function = std::move(luafuc), object = go->weak_from_this()](platform::Vector2) {
        CallScript(function, {ObjectValue(object)}, "OnScrollValueChanged");
      }));
}

void Util::OnScrollValueChanged1(platform::GameObject* go, platform::Value luafuc) {
  if (Missing(go)) {
    platform::Log::Error("OnScrollValueChanged1: the object is missing");
    return;
  }
  const auto scroll = go->GetComponent<platform::ScrollRect>();
  if (!scroll) return;
  scroll->onValueChanged.AddListener(
      platform::ScrollRect::ScrollRectEvent::Listener([function = std::move(luafuc)](platform::Vector2 position) {
        platform::ValueDict vector;
        vector.Set("x", Value(position.x));
        vector.Set("y", Value(position.y));
        CallScript(function, {Value(std::move(vector))}, "OnScrollValueChanged1");
      }));
}

void Util::OnSlideValueChanged(platform::GameObject* go, platform::Value luafuc) {
  if (Missing(go)) {
    platform::Log::Error("OnSlideValueChanged: the object is missing");
    return;
  }
  const auto slider = go->GetComponent<platform::Slider>();
  if (!slider) return;
  slider->onValueChanged.AddListener(
      platform::Slider::SliderEvent::Listener([function = std::move(luafuc), object = go->weak_from_this()](float) {
        CallScript(function, {ObjectValue(object)}, "OnSlideValueChanged");
      }));
}
