#include "platform/canvas/EventSystem.h"

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/EventInterfaces.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace platform {
namespace {

struct Selection {
  Handle<GameObject> selected;
};

Selection* CurrentSelection() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? &engine->Service<Selection>() : nullptr;
}

bool Receives(const Component& component) {
  if (!component.IsAlive()) return false;
  const GameObject* owner = component.gameObject();
  if (owner == nullptr || !owner->activeInHierarchy()) return false;
  const auto* behaviour = dynamic_cast<const Behaviour*>(&component);
  return behaviour == nullptr || behaviour->isActiveAndEnabled();
}

// The active handlers of one kind on the object, in component order.
template <class Handler>
std::vector<std::shared_ptr<Component>> Handlers(const GameObject& object) {
  std::vector<std::shared_ptr<Component>> found;
  if (!object.IsAlive()) return found;
  for (const auto& component : object.components()) {
    if (dynamic_cast<Handler*>(component.get()) != nullptr && Receives(*component)) found.push_back(component);
  }
  return found;
}

// Calls `deliver` on every active handler of the object; a throwing handler
// is logged and the rest still run. The number of handlers called.
template <class Handler, class Deliver>
int Execute(GameObject& object, std::string_view event, const Deliver& deliver) {
  int delivered = 0;
  for (const auto& component : Handlers<Handler>(object)) {
    if (!Receives(*component)) continue;  // an earlier handler may have switched it off
    ++delivered;
    try {
      deliver(*dynamic_cast<Handler*>(component.get()));
    } catch (const std::exception& error) {
      Log::Error("Exception in the " + std::string(event) + " handler of '" + object.name() + "': " + error.what());
    } catch (...) {
      Log::Error("Exception in the " + std::string(event) + " handler of '" + object.name() + "'");
    }
  }
  return delivered;
}

// The object itself or its nearest parent with an active handler of the kind.
template <class Handler>
GameObject* HandlerInParents(GameObject& target) {
  for (Transform* at = target.transform(); at != nullptr; at = at->parent()) {
    if (!Handlers<Handler>(*at->gameObject()).empty()) return at->gameObject();
  }
  return nullptr;
}

PointerEventData PointerAt(GameObject& target) {
  PointerEventData data;
  data.pointerEnter = &target;
  if (Selection* selection = CurrentSelection()) data.selectedObject = selection->selected.get();
  return data;
}

template <class Handler, class Deliver>
GameObject* Bubble(GameObject& target, std::string_view event, const Deliver& deliver) {
  GameObject* receiver = HandlerInParents<Handler>(target);
  if (receiver == nullptr) return nullptr;
  Execute<Handler>(*receiver, event, deliver);
  return receiver;
}

template <class Handler, class Deliver>
int ToParents(GameObject& target, std::string_view event, const Deliver& deliver) {
  // Collected first: a handler may move or destroy objects of the chain.
  std::vector<std::shared_ptr<GameObject>> chain;
  for (Transform* at = target.transform(); at != nullptr; at = at->parent()) chain.push_back(at->gameObjectShared());
  int receivers = 0;
  for (const auto& object : chain) {
    if (Execute<Handler>(*object, event, deliver) > 0) ++receivers;
  }
  return receivers;
}

}  // namespace

GameObject* EventSystem::Click(GameObject& target) {
  PointerEventData data = PointerAt(target);
  data.clickCount = 1;
  data.pointerPress = HandlerInParents<IPointerClickHandler>(target);
  return Bubble<IPointerClickHandler>(target, "pointer click",
                                      [&](IPointerClickHandler& handler) { handler.OnPointerClick(data); });
}

GameObject* EventSystem::Down(GameObject& target) {
  PointerEventData data = PointerAt(target);
  data.pointerPress = HandlerInParents<IPointerDownHandler>(target);
  return Bubble<IPointerDownHandler>(target, "pointer down",
                                     [&](IPointerDownHandler& handler) { handler.OnPointerDown(data); });
}

GameObject* EventSystem::Up(GameObject& target) {
  PointerEventData data = PointerAt(target);
  data.pointerPress = HandlerInParents<IPointerUpHandler>(target);
  return Bubble<IPointerUpHandler>(target, "pointer up",
                                   [&](IPointerUpHandler& handler) { handler.OnPointerUp(data); });
}

int EventSystem::Enter(GameObject& target) {
  PointerEventData data = PointerAt(target);
  return ToParents<IPointerEnterHandler>(target, "pointer enter",
                                         [&](IPointerEnterHandler& handler) { handler.OnPointerEnter(data); });
}

int EventSystem::Exit(GameObject& target) {
  PointerEventData data = PointerAt(target);
  data.pointerEnter = nullptr;
  return ToParents<IPointerExitHandler>(target, "pointer exit",
                                        [&](IPointerExitHandler& handler) { handler.OnPointerExit(data); });
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  Selection* selection = CurrentSelection();
  if (selection == nullptr) return;
  std::shared_ptr<GameObject> previous = selection->selected.lock();
  if (previous.get() == selected) return;
  std::shared_ptr<GameObject> next = selected != nullptr && selected->IsAlive()
                                         ? std::static_pointer_cast<GameObject>(selected->shared_from_this())
                                         : nullptr;
  selection->selected = next;
  BaseEventData data;
  data.selectedObject = next.get();
  if (previous)
    Execute<IDeselectHandler>(*previous, "deselect", [&](IDeselectHandler& handler) { handler.OnDeselect(data); });
  if (next) Execute<ISelectHandler>(*next, "select", [&](ISelectHandler& handler) { handler.OnSelect(data); });
}

GameObject* EventSystem::currentSelectedGameObject() {
  Selection* selection = CurrentSelection();
  return selection != nullptr ? selection->selected.get() : nullptr;
}

void EventSystem::UpdateSelected() {
  Selection* selection = CurrentSelection();
  if (selection == nullptr) return;
  std::shared_ptr<GameObject> selected = selection->selected.lock();
  if (!selected) return;
  BaseEventData data;
  data.selectedObject = selected.get();
  Execute<IUpdateSelectedHandler>(*selected, "update selected",
                                  [&](IUpdateSelectedHandler& handler) { handler.OnUpdateSelected(data); });
}

}  // namespace platform
