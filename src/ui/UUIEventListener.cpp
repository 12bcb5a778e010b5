/*
 * Registers a listener component with the class registry and passes event-system calls on to its
 * delegate fields. The declare function first collects the static `Get`, the handlers and the
 * fields in one builder, then hands the builder to the registry in its last step. At run time an
 * event reaches an `On...` handler, either directly or by method name through a `Value`, and the
 * handler calls the matching delegate with the component's own `gameObject()`. The handlers share
 * no state beyond those delegates.
 */
#include "ui/UUIEventListener.h"

#include "platform/engine/ComponentClass.h"
#include "ui/EventAdapterBind.h"
#include "ui/UiClasses.h"

namespace Lbind {

void DeclareUUIEventListener(platform::ClassRegistry& registry) {
  using E = UUIEventListener;
  using platform::AxisEventData;
  using platform::BaseEventData;
  using platform::Value;
  auto builder = platform::ComponentClass<E>();
  // A lambda wraps each handler because a call by name brings a `Value`, not typed event data.
  // Handlers taking `PointerEventData` need no template arguments; those taking `BaseEventData` or
  // `AxisEventData` name that type to `PointerOp`.
  builder.Static("Get", &E::Get)
      .Method("OnPointerClick", [](E& self, const Value& d) { ui::PointerOp(self, &E::OnPointerClick, d); })
      .Method("OnPointerDown", [](E& self, const Value& d) { ui::PointerOp(self, &E::OnPointerDown, d); })
      .Method("OnPointerEnter", [](E& self, const Value& d) { ui::PointerOp(self, &E::OnPointerEnter, d); })
      .Method("OnPointerExit", [](E& self, const Value& d) { ui::PointerOp(self, &E::OnPointerExit, d); })
      .Method("OnPointerUp", [](E& self, const Value& d) { ui::PointerOp(self, &E::OnPointerUp, d); })
      .Method("OnSelect", [](E& self, const Value& d) { ui::PointerOp<E, BaseEventData>(self, &E::OnSelect, d); })
      .Method("OnUpdateSelected",
              [](E& self, const Value& d) { ui::PointerOp<E, BaseEventData>(self, &E::OnUpdateSelected, d); })
      .Method("OnDeselect", [](E& self, const Value& d) { ui::PointerOp<E, BaseEventData>(self, &E::OnDeselect, d); })
      .Method("OnDrag", [](E& self, const Value& d) { ui::PointerOp(self, &E::OnDrag, d); })
      .Method("OnEndDrag", [](E& self, const Value& d) { ui::PointerOp(self, &E::OnEndDrag, d); })
      .Method("OnDrop", [](E& self, const Value& d) { ui::PointerOp(self, &E::OnDrop, d); })
      .Method("OnScroll", [](E& self, const Value& d) { ui::PointerOp(self, &E::OnScroll, d); })
      .Method("OnMove", [](E& self, const Value& d) { ui::PointerOp<E, AxisEventData>(self, &E::OnMove, d); })
      .Field("parameter", &E::parameter);
  // All pairs in this list must have one type, a text and a pointer to a `VoidDelegate` member, or
  // the loop does not compile. That is why the two `VoidEventDelegate` fields are set separately
  // below.
  for (auto [name, field] : {std::pair{"onClick", &E::onClick}, std::pair{"onDown", &E::onDown},
                             std::pair{"onEnter", &E::onEnter}, std::pair{"onExit", &E::onExit},
                             std::pair{"onUp", &E::onUp}, std::pair{"onSelect", &E::onSelect},
                             std::pair{"onUpdateSelect", &E::onUpdateSelect}, std::pair{"onDeSelect", &E::onDeSelect},
                             std::pair{"onDrag", &E::onDrag}, std::pair{"onDragEnd", &E::onDragEnd},
                             std::pair{"onDrop", &E::onDrop}, std::pair{"onScroll", &E::onScroll},
                             std::pair{"onMove", &E::onMove}}) {
    ui::SetOnly(builder, name, field);
  }
  ui::SetOnly(builder, "onDragEvent", &E::onDragEvent);
  ui::SetOnly(builder, "onDragEndEvent", &E::onDragEndEvent);
  // The registry is first touched here, so a member added to the builder must come before this
  // call.
  builder.Register(registry);
}

}  // namespace Lbind

std::shared_ptr<UUIEventListener> UUIEventListener::Get(platform::GameObject* go) {
  // `go` is passed on unchecked; finding or adding the component is left to `GetOrAdd`.
  return ui::GetOrAdd<UUIEventListener>(go, "UUIEventListener.Get");
}

void UUIEventListener::OnPointerClick(platform::PointerEventData&) { onClick(gameObject()); }
void UUIEventListener::OnPointerDown(platform::PointerEventData&) { onDown(gameObject()); }
void UUIEventListener::OnPointerEnter(platform::PointerEventData&) { onEnter(gameObject()); }
void UUIEventListener::OnPointerExit(platform::PointerEventData&) { onExit(gameObject()); }
void UUIEventListener::OnPointerUp(platform::PointerEventData&) { onUp(gameObject()); }
void UUIEventListener::OnSelect(platform::BaseEventData&) { onSelect(gameObject()); }
void UUIEventListener::OnUpdateSelected(platform::BaseEventData&) { onUpdateSelect(gameObject()); }
void UUIEventListener::OnDeselect(platform::BaseEventData&) { onDeSelect(gameObject()); }
// The plain delegate runs before the one with data. The pointer refers to the caller's event
// object, and nothing here extends its life.
void UUIEventListener::OnDrag(platform::PointerEventData& eventData) {
  onDrag(gameObject());
  onDragEvent(gameObject(), &eventData);
}
void UUIEventListener::OnEndDrag(platform::PointerEventData& eventData) {
  onDragEnd(gameObject());
  onDragEndEvent(gameObject(), &eventData);
}
void UUIEventListener::OnDrop(platform::PointerEventData&) { onDrop(gameObject()); }
void UUIEventListener::OnScroll(platform::PointerEventData&) { onScroll(gameObject()); }
void UUIEventListener::OnMove(platform::AxisEventData&) { onMove(gameObject()); }
