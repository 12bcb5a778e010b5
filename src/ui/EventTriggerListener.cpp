#include "ui/EventTriggerListener.h"

#include "platform/engine/ComponentClass.h"
#include "ui/EventAdapterBind.h"
#include "ui/UiClasses.h"

namespace Lbind {

void DeclareEventTriggerListener(platform::ClassRegistry& registry) {
  using E = EventTriggerListener;
  using platform::BaseEventData;
  auto builder = platform::ComponentClass<E>();
  builder.Static("Get", &E::Get)
      .Method("OnPointerEnter", [](E& self, const platform::Value& d) { ui::PointerOp(self, &E::OnPointerEnter, d); })
      .Method("OnPointerExit", [](E& self, const platform::Value& d) { ui::PointerOp(self, &E::OnPointerExit, d); })
      .Method("OnPointerDown", [](E& self, const platform::Value& d) { ui::PointerOp(self, &E::OnPointerDown, d); })
      .Method("OnPointerUp", [](E& self, const platform::Value& d) { ui::PointerOp(self, &E::OnPointerUp, d); })
      .Method("OnPointerClick", [](E& self, const platform::Value& d) { ui::PointerOp(self, &E::OnPointerClick, d); })
      .Method("OnSelect", [](E& self, const platform::Value& d) { ui::PointerOp<E, BaseEventData>(self, &E::OnSelect, d); })
      .Method("OnUpdateSelected",
              [](E& self, const platform::Value& d) { ui::PointerOp<E, BaseEventData>(self, &E::OnUpdateSelected, d); })
      .Method("OnBeginDrag", [](E& self, const platform::Value& d) { ui::PointerOp(self, &E::OnBeginDrag, d); })
      .Method("OnDrag", [](E& self, const platform::Value& d) { ui::PointerOp(self, &E::OnDrag, d); })
      .Method("OnEndDrag", [](E& self, const platform::Value& d) { ui::PointerOp(self, &E::OnEndDrag, d); });
  ui::SetOnly(builder, "onClick", &E::onClick);
  ui::SetOnly(builder, "onDown", &E::onDown);
  ui::SetOnly(builder, "onEnter", &E::onEnter);
  ui::SetOnly(builder, "onExit", &E::onExit);
  ui::SetOnly(builder, "onUp", &E::onUp);
  ui::SetOnly(builder, "onSelect", &E::onSelect);
  ui::SetOnly(builder, "onUpdateSelect", &E::onUpdateSelect);
  ui::SetOnly(builder, "onBeginDrag", &E::onBeginDrag);
  ui::SetOnly(builder, "onDrag", &E::onDrag);
  ui::SetOnly(builder, "onDragEnd", &E::onDragEnd);
  builder.Register(registry);
}

}  // namespace Lbind

std::shared_ptr<EventTriggerListener> EventTriggerListener::Get(platform::GameObject* go) {
  return ui::GetOrAdd<EventTriggerListener>(go, "EventTriggerListener.Get");
}

void EventTriggerListener::OnPointerEnter(platform::PointerEventData&) { onEnter(gameObject()); }
void EventTriggerListener::OnPointerExit(platform::PointerEventData&) { onExit(gameObject()); }
void EventTriggerListener::OnPointerDown(platform::PointerEventData&) { onDown(gameObject()); }
void EventTriggerListener::OnPointerUp(platform::PointerEventData&) { onUp(gameObject()); }
void EventTriggerListener::OnPointerClick(platform::PointerEventData&) { onClick(gameObject()); }
void EventTriggerListener::OnSelect(platform::BaseEventData&) { onSelect(gameObject()); }
void EventTriggerListener::OnUpdateSelected(platform::BaseEventData&) { onUpdateSelect(gameObject()); }
void EventTriggerListener::OnBeginDrag(platform::PointerEventData&) { onBeginDrag(gameObject()); }
void EventTriggerListener::OnDrag(platform::PointerEventData&) { onDrag(gameObject()); }
void EventTriggerListener::OnEndDrag(platform::PointerEventData&) { onDragEnd(gameObject()); }
