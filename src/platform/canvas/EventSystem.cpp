/*
 * Delivers interface events to game objects and keeps track of the selected one. Click, down, up
 * and scroll climb from the target to the nearest handler; enter and exit go to the target and its
 * parents; submit, cancel, move and update go to the selected object alone. The selection belongs
 * to the current engine, so without an engine nothing can be selected and those last four reach
 * nobody. Pointer deliveries made straight at a target borrow one reusable event data object from
 * the same state.
 */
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

// Kept as an engine service, so each engine has its own selection and its own spare data.
struct Selection {
  Handle<GameObject> selected;
  // The pointer event data of the last direct delivery, used again by the
  // next one when nobody kept it, so a click allocates nothing.
  std::shared_ptr<PointerEventData> spare;
  // Set while a delivery is running, so a handler that starts another delivery does not overwrite
  // the data its caller is still reading.
  bool spareInUse = false;
};

Selection* CurrentSelection() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? &engine->Service<Selection>() : nullptr;
}

// The event data of one direct delivery at `target`: the engine's spare one
// when it is free and no one kept it, else a new one. Shared either way, so a
// script handler can be handed it and keep it.
class PointerAt {
 public:
  // If a click handler clicks a second object, the outer delivery holds the spare and the inner
  // one allocates its own. Without an engine there is no spare, so the data is allocated as well.
  explicit PointerAt(GameObject& target) : selection_(CurrentSelection()) {
    if (selection_ != nullptr && !selection_->spareInUse) {
      std::shared_ptr<PointerEventData>& spare = selection_->spare;
      // A count of 1 means only the selection state holds it, so it can be cleared and reused in
      // place. With a higher count someone kept it, and a new object replaces it here so that the
      // kept one does not change.
      if (spare && spare.use_count() == 1) {
        *spare = PointerEventData();
      } else {
        spare = std::make_shared<PointerEventData>();
      }
      selection_->spareInUse = true;
      data_ = spare.get();
    } else {
      own_ = std::make_shared<PointerEventData>();
      data_ = own_.get();
    }
    data_->pointerEnter = &target;
    if (selection_ != nullptr) data_->selectedObject = selection_->selected.get();
  }
  // Only the delivery that took the spare gives it back; a nested one with its own data must leave
  // the flag set for the outer one.
  ~PointerAt() {
    if (!own_ && selection_ != nullptr) selection_->spareInUse = false;
  }
  // A copy would release the spare when destroyed, while the first holder is still using it.
  PointerAt(const PointerAt&) = delete;
  PointerAt& operator=(const PointerAt&) = delete;

  PointerEventData& operator*() const { return *data_; }
  PointerEventData* operator->() const { return data_; }

 private:
  Selection* selection_;
  // Empty when the spare is in use; the destructor tells the two cases apart by this.
  std::shared_ptr<PointerEventData> own_;
  PointerEventData* data_ = nullptr;
};

// To the nearest handler from the target up; the press is the object that received it.
template <class Handler, class Deliver>
GameObject* Bubble(GameObject& target, std::string_view event, PointerEventData& data, const Deliver& deliver) {
  return ExecuteEvents::ExecuteHierarchy<Handler>(&target, event, deliver,
                                                  [&data](GameObject* receiver) { data.pointerPress = receiver; });
}

// Gives the event to the selected object only, without climbing to its parents. The locked pointer
// keeps the object in memory while its handlers run, even if one of them changes the selection.
// Null when nothing is selected or no handler took the event.
template <class Handler, class Deliver>
GameObject* ToSelected(std::string_view event, const Deliver& deliver) {
  Selection* selection = CurrentSelection();
  if (selection == nullptr) return nullptr;
  std::shared_ptr<GameObject> selected = selection->selected.lock();
  if (!selected) return nullptr;
  return ExecuteEvents::Execute<Handler>(*selected, event, deliver) > 0 ? selected.get() : nullptr;
}

// Unlike Bubble this does not stop at the first handler. The result counts objects, not handlers:
// with a button, its panel and the canvas in the chain, and handlers on the button and the canvas,
// it is 2.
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

// Returns what the climb returns, so the receiver may be a parent of the target. It sends the
// click alone; a caller that wants the press and release as well calls Down and Up itself.
GameObject* EventSystem::Click(GameObject& target) {
  const PointerAt data(target);
  data->clickCount = 1;
  return Bubble<IPointerClickHandler>(target, "pointer click", *data,
                                      [&](IPointerClickHandler& handler) { handler.OnPointerClick(*data); });
}

GameObject* EventSystem::Down(GameObject& target) {
  const PointerAt data(target);
  return Bubble<IPointerDownHandler>(target, "pointer down", *data,
                                     [&](IPointerDownHandler& handler) { handler.OnPointerDown(*data); });
}

GameObject* EventSystem::Up(GameObject& target) {
  const PointerAt data(target);
  return Bubble<IPointerUpHandler>(target, "pointer up", *data,
                                   [&](IPointerUpHandler& handler) { handler.OnPointerUp(*data); });
}

int EventSystem::Enter(GameObject& target) {
  const PointerAt data(target);
  return ToParents<IPointerEnterHandler>(target, "pointer enter",
                                         [&](IPointerEnterHandler& handler) { handler.OnPointerEnter(*data); });
}

int EventSystem::Exit(GameObject& target) {
  const PointerAt data(target);
  // The constructor set this to the target, but on leaving there is no entered object to report.
  data->pointerEnter = nullptr;
  return ToParents<IPointerExitHandler>(target, "pointer exit",
                                        [&](IPointerExitHandler& handler) { handler.OnPointerExit(*data); });
}

// Null clears the selection, and so does an object that is no longer alive. Selecting the current
// object again sends nothing.
void EventSystem::SetSelectedGameObject(GameObject* selected) {
  Selection* selection = CurrentSelection();
  if (selection == nullptr) return;
  std::shared_ptr<GameObject> previous = selection->selected.lock();
  if (previous.get() == selected) return;
  std::shared_ptr<GameObject> next = selected != nullptr && selected->IsAlive()
                                         ? std::static_pointer_cast<GameObject>(selected->shared_from_this())
                                         : nullptr;
  // Stored before any handler runs, so a deselect handler that asks for the current selection
  // already gets the new one. The event data names the new object for both events too.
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

// Sends one update to the selected object per call; it does not repeat by itself.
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

// Needs no selection: the first hit under the point is the target, and the event climbs from
// there, so a scroll over a label can reach a scrolling parent. Null when nothing is hit.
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

// The data is built even when nothing is selected; ToSelected then delivers nothing and returns
// null.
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
  // Indexed by the direction's number, so the order must match MoveDirection: 0 gives (-1, 0), 1
  // gives (0, 1) and 4 gives no movement. The number must lie between 0 and 4.
  static constexpr Vector2 kVectors[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {0, 0}};
  data->moveVector = kVectors[static_cast<int>(direction)];
  return ToSelected<IMoveHandler>("move", [&](IMoveHandler& handler) { handler.OnMove(*data); });
}

}  // namespace platform
