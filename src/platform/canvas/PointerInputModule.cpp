/*
 * Turns each frame's mouse, touch and key input into events on the objects under the pointer. A
 * hook in the engine's input phase runs Process, which keeps one State per pointer between frames.
 * Place finds the object hit, then Press, Release, EnterExit and Drag compare it with what the
 * state remembers and call the handlers. The state refers to objects through handles, while
 * handlers receive raw pointers in the event data, so Refresh copies the handles over before
 * events go out.
 */
#include "platform/canvas/PointerInputModule.h"

#include <algorithm>
#include <vector>

#include "platform/canvas/EventInterfaces.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/ExecuteEvents.h"
#include "platform/canvas/GraphicRaycaster.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace platform {
namespace {

constexpr int kMouseId = -1;
// Two presses on one object closer than this count as a double click.
constexpr double kClickGap = 0.3;

// Handles are built from shared ownership, so the object must already be owned by a shared
// pointer; null stays null.
std::shared_ptr<GameObject> Shared(GameObject* object) {
  return object != nullptr ? std::static_pointer_cast<GameObject>(object->shared_from_this()) : nullptr;
}

bool Holds(const std::vector<Handle<GameObject>>& list, const GameObject* object) {
  return std::any_of(list.begin(), list.end(), [&](const Handle<GameObject>& h) { return h.get() == object; });
}

}  // namespace

// The hook captures `this`, so it has to go before the module does.
PointerInputModule::~PointerInputModule() {
  if (engine_ != nullptr) engine_->RemoveHook(hook_);
}

void PointerInputModule::Activate() {
  Engine* engine = Engine::Current();
  if (engine == nullptr) return;
  auto& module = engine->Service<PointerInputModule>();
  // Attaching once keeps repeated calls from adding a second hook, which would process every input
  // twice.
  if (module.engine_ == nullptr) module.Attach(*engine);
}

// Gives null without a current engine or for an id that has no state, such as a finger that has
// lifted.
const PointerEventData* PointerInputModule::Pointer(int pointerId) {
  Engine* engine = Engine::Current();
  if (engine == nullptr) return nullptr;
  auto& module = engine->Service<PointerInputModule>();
  for (State& state : module.states_) {
    if (state.id == pointerId) {
      module.Refresh(state);
      return state.data.get();
    }
  }
  return nullptr;
}

void PointerInputModule::Attach(Engine& engine) {
  engine_ = &engine;
  hook_ = engine.AddHook(FramePhase::Input, [this] { Process(); });
}

// Selection and keys are handled before any pointer. While a touch is present, the mouse is not
// looked at in that frame.
void PointerInputModule::Process() {
  EventSystem::UpdateSelected();
  ProcessKeys();
  if (Input::touchCount() > 0) {
    ProcessTouches();
  } else {
    ProcessMouse();
  }
}

void PointerInputModule::ProcessKeys() {
  if (Input::GetKeyDown(KeyCode::Return)) EventSystem::Submit();
  if (Input::GetKeyDown(KeyCode::Escape)) EventSystem::Cancel();
}

PointerInputModule::State& PointerInputModule::StateOf(int id) {
  for (State& state : states_) {
    if (state.id == id) return state;
  }
  State& made = states_.emplace_back();
  made.id = id;
  made.data->pointerId = id;
  return made;
}

// Also clears `used`, so an event doesn't start out marked by the handlers of the one before.
void PointerInputModule::Refresh(State& state) const {
  PointerEventData& data = *state.data;
  data.pointerEnter = state.enter.get();
  data.pointerPress = state.press.get();
  data.rawPointerPress = state.rawPress.get();
  data.pointerDrag = state.drag.get();
  data.pointerCurrentRaycast = state.current.get();
  data.selectedObject = EventSystem::currentSelectedGameObject();
  data.used = false;
}

void PointerInputModule::Place(State& state, Vector2 position) {
  PointerEventData& data = *state.data;
  data.delta = position - data.position;
  state.moved = data.delta != Vector2{0, 0};
  data.position = position;
  const std::vector<GameObject*> hits = GraphicRaycaster::RaycastAll(position);
  // The first hit counts as the topmost object.
  state.current = hits.empty() ? nullptr : Shared(hits.front());
}

// An object counts as entered while the pointer is over it or any descendant. Moving between two
// buttons of one panel therefore sends an exit to the first and an enter to the second, and
// nothing to the panel.
void PointerInputModule::EnterExit(State& state, GameObject* target) {
  std::vector<Handle<GameObject>> chain;
  for (Transform* at = target != nullptr ? target->transform() : nullptr; at != nullptr; at = at->parent()) {
    chain.emplace_back(Shared(at->gameObject()));
  }
  // The same target with a chain of another length means its ancestors changed, so that case goes
  // on.
  if (state.enter.get() == target && chain.size() == state.hovered.size()) return;
  Refresh(state);
  PointerEventData& data = *state.data;
  const std::vector<Handle<GameObject>> left = state.hovered;
  for (const auto& object : left) {
    if (GameObject* gone = object.get(); gone != nullptr && !Holds(chain, gone)) {
      ExecuteEvents::Execute<IPointerExitHandler>(*gone, "pointer exit",
                                                  [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
  }
  // Changed only after the exits, whose handlers still see the old object in pointerEnter.
  state.enter = Shared(target);
  data.pointerEnter = target;
  for (const auto& object : chain) {
    if (GameObject* entered = object.get(); entered != nullptr && !Holds(left, entered)) {
      ExecuteEvents::Execute<IPointerEnterHandler>(*entered, "pointer enter",
                                                   [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
  }
  state.hovered = std::move(chain);
}

void PointerInputModule::Press(State& state) {
  PointerEventData& data = *state.data;
  GameObject* current = state.current.get();
  data.eligibleForClick = true;
  data.delta = {0, 0};
  data.dragging = false;
  data.pressPosition = data.position;
  state.down = true;
  // A press outside the selected object drops the selection. It happens before the pointer down
  // event, so a handler of that event can select something new without losing it here.
  if (GameObject* selected = EventSystem::currentSelectedGameObject();
      selected != nullptr && ExecuteEvents::GetEventHandler<ISelectHandler>(current) != selected) {
    EventSystem::SetSelectedGameObject(nullptr);
  }
  EnterExit(state, current);
  Refresh(state);
  GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
      current, "pointer down", [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // An object that handles clicks but not presses is still remembered as pressed, since Release
  // needs it to recognise the click.
  if (pressed == nullptr) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
  const double now = Time::unscaledTime();
  // Presses on one object at 10.0 and 10.2 seconds count 1 and 2; another at 10.6 starts again at
  // 1. lastPress is kept apart because Release clears press.
  if (pressed != nullptr && pressed == state.lastPress.get() && now - state.clickTime < kClickGap) {
    ++data.clickCount;
  } else {
    data.clickCount = 1;
  }
  state.clickTime = now;
  state.press = Shared(pressed);
  state.lastPress = state.press;
  state.rawPress = state.current;
  state.drag = Shared(ExecuteEvents::GetEventHandler<IDragHandler>(current));
  // Lets the next handler see the press and drag objects found just now.
  Refresh(state);
  if (GameObject* drag = state.drag.get()) {
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        *drag, "initialize potential drag",
        [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
  }
}

// Handlers hear the pointer up first, then a click or a drop, then the end of the drag, and last
// the exits.
void PointerInputModule::Release(State& state, bool lifted) {
  PointerEventData& data = *state.data;
  GameObject* current = state.current.get();
  Refresh(state);
  if (GameObject* pressed = state.press.get()) {
    ExecuteEvents::Execute<IPointerUpHandler>(*pressed, "pointer up", [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  }
  GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
  // Asked for again, as the pointer up handler may have changed what the handle yields.
  GameObject* pressed = state.press.get();
  Refresh(state);
  // A click needs the same click handler under the pointer at release as was pressed. An object
  // both pressed and dragged keeps its press, so letting go over it clicks instead of dropping;
  // its end drag still follows.
  if (pressed != nullptr && pressed == upHandler && data.eligibleForClick) {
    ExecuteEvents::Execute<IPointerClickHandler>(*pressed, "pointer click",
                                                 [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  } else if (state.drag && data.dragging) {
    // The drop goes to what lies under the pointer, not to the object being dragged.
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, "drop", [&](IDropHandler& h) { h.OnDrop(data); });
  }
  data.eligibleForClick = false;
  state.press = nullptr;
  state.rawPress = nullptr;
  Refresh(state);
  if (GameObject* drag = state.drag.get(); drag != nullptr && data.dragging) {
    ExecuteEvents::Execute<IEndDragHandler>(*drag, "end drag", [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
  data.dragging = false;
  state.drag = nullptr;
  state.down = false;
  // A lifted finger is over nothing any more, while the mouse stays where it is.
  EnterExit(state, lifted ? nullptr : current);
}

void PointerInputModule::Drag(State& state) {
  PointerEventData& data = *state.data;
  GameObject* drag = state.drag.get();
  if (drag == nullptr || !state.down) return;
  if (!data.dragging) {
    const Vector2 moved = data.position - data.pressPosition;
    // Compares squares, which spares a square root. Until the pointer has gone this far from the
    // press, the movement may still be part of a click.
    if (moved.x * moved.x + moved.y * moved.y < EventSystem::kPixelDragThreshold * EventSystem::kPixelDragThreshold) {
      return;
    }
    Refresh(state);
    ExecuteEvents::Execute<IBeginDragHandler>(*drag, "begin drag", [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    data.dragging = true;
    // Makes sure a first drag event follows the begin drag in the same frame.
    state.moved = true;
  }
  // When a button inside a dragged list was pressed, it gets its pointer up now and can no longer
  // be clicked; the list has taken over.
  if (GameObject* pressed = state.press.get(); pressed != nullptr && pressed != drag) {
    Refresh(state);
    ExecuteEvents::Execute<IPointerUpHandler>(*pressed, "pointer up", [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data.eligibleForClick = false;
    state.press = nullptr;
    state.rawPress = nullptr;
  }
  // The handle is tested again because the handlers above may have done away with the object.
  if (!state.moved || !state.drag) return;
  Refresh(state);
  ExecuteEvents::Execute<IDragHandler>(*state.drag.get(), "drag", [&](IDragHandler& h) { h.OnDrag(data); });
}

void PointerInputModule::ProcessMouse() {
  const Vector2 position = Input::mousePosition();
  const bool pressed = Input::GetMouseButtonDown(0);
  const bool released = Input::GetMouseButtonUp(0);
  State* known = nullptr;
  for (State& state : states_) {
    if (state.id == kMouseId) known = &state;
  }
  // An idle mouse costs no ray cast. A held button keeps the processing going even when the
  // pointer rests.
  if (!pressed && !released && position == lastMouse_ && (known == nullptr || !known->down)) return;
  lastMouse_ = position;
  State& state = StateOf(kMouseId);
  Place(state, position);
  // Two separate tests, so a press and release within one frame still make a complete click.
  if (pressed && !state.down) Press(state);
  if (released && state.down) Release(state, false);
  EnterExit(state, state.current.get());
  Drag(state);
}

void PointerInputModule::ProcessTouches() {
  for (const Touch& touch : Input::touches()) {
    State& state = StateOf(touch.fingerId);
    Place(state, touch.position);
    const bool lifted = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    if (touch.phase == TouchPhase::Began && !state.down) Press(state);
    if (lifted) {
      if (state.down) Release(state, true);
      // Also covers a finger that lifts without having been down, so nothing stays entered.
      EnterExit(state, nullptr);
      // `state` refers to the element erased here, so the rest of the loop body must be skipped.
      std::erase_if(states_, [&](const State& s) { return s.id == touch.fingerId; });
      continue;
    }
    // Unlike the mouse, a finger enters objects only while it is down.
    if (state.down) EnterExit(state, state.current.get());
    Drag(state);
  }
}

}  // namespace platform
