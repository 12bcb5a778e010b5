#include "platform/canvas/EventSystem.h"

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/EventInterfaces.h"
#include "platform/canvas/ExecuteEvents.h"
#include "platform/canvas/GraphicRaycaster.h"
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

// Shared, so a script handler can be handed it.
std::shared_ptr<PointerEventData> PointerAt(GameObject& target) {
  auto data = std::make_shared<PointerEventData>();
  data->pointerEnter = &target;
  if (Selection* selection = CurrentSelection()) data->selectedObject = selection->selected.get();
  return data;
}

template <class Handler, class Deliver>
GameObject* Bubble(GameObject& target, std::string_view event, const Deliver& deliver) {
  return ExecuteEvents::ExecuteHierarchy<Handler>(&target, event, deliver);
}

template <class Handler, class Deliver>
GameObject* ToSelected(std::string_view event, const Deliver& deliver) {
  Selection* selection = CurrentSelection();
  if (selection == nullptr) return nullptr;
  std::shared_ptr<GameObject> selected = selection->selected.lock();
  if (!selected) return nullptr;
  return ExecuteEvents::Execute<Handler>(*selected, event, deliver) > 0 ? selected.get() : nullptr;
}

template <class Handler, class Deliver>
int ToParents(GameObject& target, std::string_view event, const Deliver& deliver) {
  // Collected first: a handler may move or destroy objects of the chain.
  std::vector<std::shared_ptr<GameObject>> chain;
  for (Transform* at = target.transform(); at != nullptr; at = at->parent()) chain.push_back(at->gameObjectShared());
  int receivers = 0;
  for (const auto& object : chain) {
    if (ExecuteEvents::Execute<Handler>(*object, event, deliver) > 0) ++receivers;
  }
  return receivers;
}

}  // namespace

GameObject* EventSystem::Click(GameObject& target) {
  const auto data = PointerAt(target);
  data->clickCount = 1;
  data->pointerPress = ExecuteEvents::GetEventHandler<IPointerClickHandler>(&target);
  return Bubble<IPointerClickHandler>(target, "pointer click",
                                      [&](IPointerClickHandler& handler) { handler.OnPointerClick(*data); });
}

GameObject* EventSystem::Down(GameObject& target) {
  const auto data = PointerAt(target);
  data->pointerPress = ExecuteEvents::GetEventHandler<IPointerDownHandler>(&target);
  return Bubble<IPointerDownHandler>(target, "pointer down",
                                     [&](IPointerDownHandler& handler) { handler.OnPointerDown(*data); });
}

GameObject* EventSystem::Up(GameObject& target) {
  const auto data = PointerAt(target);
  data->pointerPress = ExecuteEvents::GetEventHandler<IPointerUpHandler>(&target);
  return Bubble<IPointerUpHandler>(target, "pointer up",
                                   [&](IPointerUpHandler& handler) { handler.OnPointerUp(*data); });
}

int EventSystem::Enter(GameObject& target) {
  const auto data = PointerAt(target);
  return ToParents<IPointerEnterHandler>(target, "pointer enter",
                                         [&](IPointerEnterHandler& handler) { handler.OnPointerEnter(*data); });
}

int EventSystem::Exit(GameObject& target) {
  const auto data = PointerAt(target);
  data->pointerEnter = nullptr;
  return ToParents<IPointerExitHandler>(target, "pointer exit",
                                        [&](IPointerExitHandler& handler) { handler.OnPointerExit(*data); });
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
  auto data = std::make_shared<BaseEventData>();
  data->selectedObject = next.get();
  if (previous)
    ExecuteEvents::Execute<IDeselectHandler>(*previous, "deselect", [&](IDeselectHandler& handler) { handler.OnDeselect(*data); });
  if (next) ExecuteEvents::Execute<ISelectHandler>(*next, "select", [&](ISelectHandler& handler) { handler.OnSelect(*data); });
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
  auto data = std::make_shared<BaseEventData>();
  data->selectedObject = selected.get();
  ExecuteEvents::Execute<IUpdateSelectedHandler>(*selected, "update selected",
                                  [&](IUpdateSelectedHandler& handler) { handler.OnUpdateSelected(*data); });
}

GameObject* EventSystem::Scroll(Vector2 screenPoint, Vector2 scrollDelta) {
  const std::vector<GameObject*> hits = GraphicRaycaster::RaycastAll(screenPoint);
  if (hits.empty()) return nullptr;
  PointerEventData data;
  data.position = screenPoint;
  data.scrollDelta = scrollDelta;
  data.pointerCurrentRaycast = hits.front();
  data.pointerEnter = hits.front();
  return ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hits.front(), "scroll",
                                                         [&](IScrollHandler& handler) { handler.OnScroll(data); });
}

GameObject* EventSystem::Submit() {
  auto data = std::make_shared<BaseEventData>();
  data->selectedObject = currentSelectedGameObject();
  return ToSelected<ISubmitHandler>("submit", [&](ISubmitHandler& handler) { handler.OnSubmit(*data); });
}

GameObject* EventSystem::Cancel() {
  auto data = std::make_shared<BaseEventData>();
  data->selectedObject = currentSelectedGameObject();
  return ToSelected<ICancelHandler>("cancel", [&](ICancelHandler& handler) { handler.OnCancel(*data); });
}

GameObject* EventSystem::Move(MoveDirection direction) {
  auto data = std::make_shared<AxisEventData>();
  data->selectedObject = currentSelectedGameObject();
  data->moveDir = direction;
  static constexpr Vector2 kVectors[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {0, 0}};
  data->moveVector = kVectors[static_cast<int>(direction)];
  return ToSelected<IMoveHandler>("move", [&](IMoveHandler& handler) { handler.OnMove(*data); });
}

}  // namespace platform
