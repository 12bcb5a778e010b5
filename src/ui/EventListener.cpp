#include "ui/EventListener.h"

#include <stdexcept>

#include "platform/engine/ComponentClass.h"
#include "ui/EventAdapterBind.h"
#include "ui/UiClasses.h"

namespace Lbind {

// Known by name from start-up, so code below the screens can add the adapter
// by its class name before any screen has made one.
void DeclareEventListener(platform::ClassRegistry& registry) {
  using E = EventListener;
  auto builder = platform::ComponentClass<E>();
  builder.Static("Get", &E::Get)
      .Method("OnPointerClick", [](E& self, const platform::Value& data) { ui::PointerOp(self, &E::OnPointerClick, data); })
      .Method("OnSubmit", [](E& self, const platform::Value& data) { self.onSubmit(ui::BaseData(data).get()); })
      .Method("OnPointerDown", [](E& self, const platform::Value& data) { self.OnPointerDown(ui::PointerData(data).get()); })
      .Method("OnPointerEnter", [](E& self, const platform::Value& data) { self.OnPointerEnter(ui::PointerData(data).get()); })
      .Method("OnPointerExit", [](E& self, const platform::Value& data) { self.OnPointerExit(ui::PointerData(data).get()); })
      .Method("OnPointerUp", [](E& self, const platform::Value& data) { self.OnPointerUp(ui::PointerData(data).get()); })
      .Method("OnSelect", [](E& self, const platform::Value& data) { self.OnSelect(ui::BaseData(data).get()); });
  ui::SetOnly(builder, "onClick", &E::onClick);
  ui::SetOnly(builder, "onDown", &E::onDown);
  ui::SetOnly(builder, "onEnter", &E::onEnter);
  ui::SetOnly(builder, "onExit", &E::onExit);
  ui::SetOnly(builder, "onUp", &E::onUp);
  ui::SetOnly(builder, "onSelect", &E::onSelect);
  ui::SetOnly(builder, "onUpdateSelect", &E::onUpdateSelect);
  ui::SetOnly(builder, "onSubmit", &E::onSubmit);
  builder.Register(registry);
}

}  // namespace Lbind

std::shared_ptr<EventListener> EventListener::Get(platform::GameObject* go) {
  return ui::GetOrAdd<EventListener>(go, "EventListener.Get");
}

void EventListener::OnPointerClick(platform::PointerEventData& /*eventData*/) { onClick(gameObject()); }
void EventListener::OnSubmit(platform::BaseEventData& eventData) { onSubmit(&eventData); }
void EventListener::OnPointerDown(platform::PointerEventData* /*eventData*/) { onDown(gameObject()); }
void EventListener::OnPointerEnter(platform::PointerEventData* /*eventData*/) { onEnter(gameObject()); }
void EventListener::OnPointerExit(platform::PointerEventData* /*eventData*/) { onExit(gameObject()); }
void EventListener::OnPointerUp(platform::PointerEventData* /*eventData*/) { onUp(gameObject()); }
void EventListener::OnSelect(platform::BaseEventData* /*eventData*/) { onSelect(gameObject()); }
