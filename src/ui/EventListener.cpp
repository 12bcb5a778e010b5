#include "ui/EventListener.h"

#include <stdexcept>

#include "platform/engine/ComponentClass.h"
#include "ui/UiClasses.h"

namespace Lbind {

// Known by name from start-up, so code below the screens can add the adapter
// by its class name before any screen has made one.
void DeclareEventListener(platform::ClassRegistry& registry) { platform::ComponentClass<EventListener>().Register(registry); }

}  // namespace Lbind

std::shared_ptr<EventListener> EventListener::Get(platform::GameObject* go) {
  if (go == nullptr || !go->IsAlive()) throw std::invalid_argument("EventListener.Get: the object is missing");
  if (auto listener = go->GetComponent<EventListener>()) return listener;
  return go->AddComponent<EventListener>();
}

void EventListener::OnPointerClick(platform::PointerEventData& /*eventData*/) { onClick(gameObject()); }
void EventListener::OnPointerDown(platform::PointerEventData& /*eventData*/) { onDown(gameObject()); }
void EventListener::OnPointerEnter(platform::PointerEventData& /*eventData*/) { onEnter(gameObject()); }
void EventListener::OnPointerExit(platform::PointerEventData& /*eventData*/) { onExit(gameObject()); }
void EventListener::OnPointerUp(platform::PointerEventData& /*eventData*/) { onUp(gameObject()); }
void EventListener::OnSelect(platform::BaseEventData& /*eventData*/) { onSelect(gameObject()); }
void EventListener::OnUpdateSelected(platform::BaseEventData& /*eventData*/) { onUpdateSelect(gameObject()); }
