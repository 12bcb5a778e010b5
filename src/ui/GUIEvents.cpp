// The two one-event adapters, GUIOnClickEvent and GUIOnDownOrUpEvent.
#include "platform/engine/ComponentClass.h"
#include "ui/EventAdapterBind.h"
#include "ui/GUIOnClickEvent.h"
#include "ui/GUIOnDownOrUpEvent.h"
#include "ui/UiClasses.h"

namespace Lbind {

void DeclareGUIOnClickEvent(platform::ClassRegistry& registry) {
  using E = GUIOnClickEvent;
  auto builder = platform::ComponentClass<E>();
  builder.Static("Get", &E::Get).Method("OnPointerClick", [](E& self, const platform::Value& d) {
    ui::PointerOp(self, &E::OnPointerClick, d);
  });
  ui::SetOnly(builder, "onClick", &E::onClick);
  builder.Register(registry);
}

void DeclareGUIOnDownOrUpEvent(platform::ClassRegistry& registry) {
  using E = GUIOnDownOrUpEvent;
  auto builder = platform::ComponentClass<E>();
  builder.Static("Get", &E::Get)
      .Method("OnPointerDown", [](E& self, const platform::Value& d) { ui::PointerOp(self, &E::OnPointerDown, d); })
      .Method("OnPointerUp", [](E& self, const platform::Value& d) { ui::PointerOp(self, &E::OnPointerUp, d); });
  ui::SetOnly(builder, "onDown", &E::onDown);
  ui::SetOnly(builder, "onUp", &E::onUp);
  builder.Register(registry);
}

}  // namespace Lbind

std::shared_ptr<GUIOnClickEvent> GUIOnClickEvent::Get(platform::GameObject* go) {
  return ui::GetOrAdd<GUIOnClickEvent>(go, "GUIOnClickEvent.Get");
}
void GUIOnClickEvent::OnPointerClick(platform::PointerEventData&) { onClick(gameObject()); }

std::shared_ptr<GUIOnDownOrUpEvent> GUIOnDownOrUpEvent::Get(platform::GameObject* go) {
  return ui::GetOrAdd<GUIOnDownOrUpEvent>(go, "GUIOnDownOrUpEvent.Get");
}
void GUIOnDownOrUpEvent::OnPointerDown(platform::PointerEventData&) { onDown(gameObject()); }
void GUIOnDownOrUpEvent::OnPointerUp(platform::PointerEventData&) { onUp(gameObject()); }
