/*
 * Routes each UI event to a list of configured callbacks. Every override hands its event data to
 * Run with the matching EventTriggerType, and Run invokes the entries in triggers whose eventID
 * equals it. Because the class implements a handler interface for each kind, ExecuteEvents counts
 * it as a handler even when no entry matches, so an event sent up the tree by ExecuteHierarchy
 * stops here instead of reaching a parent.
 */
#pragma once

#include <vector>

#include "platform/canvas/EventInterfaces.h"
#include "platform/canvas/UiEvent.h"
#include "platform/engine/Component.h"

namespace platform {

// The numbers are written out, so adding or reordering a name leaves the other values alone.
enum class EventTriggerType {
  PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4, Drag = 5, Drop = 6,
  Scroll = 7, UpdateSelected = 8, Select = 9, Deselect = 10, Move = 11, InitializePotentialDrag = 12,
  BeginDrag = 13, EndDrag = 14, Submit = 15, Cancel = 16,
};

// Takes every event of the event system and runs the entries configured
// for it (in a scene or template), in order, with the event data. Its event
// operations are virtual, so an adapter built on it can take some events
// over and leave the rest to the entries.
class EventTrigger : public GameBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IMoveHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
  PLATFORM_CLASS("Engine.EventSystems.EventTrigger")

 public:
  using TriggerEvent = UiEvent<BaseEventData*>;
  struct Entry {
    // An entry whose eventID is left unset runs on clicks.
    EventTriggerType eventID = EventTriggerType::PointerClick;
    TriggerEvent callback;
  };

  // Needed because the copy constructor below suppresses the implicit default one.
  EventTrigger() = default;
  // A copy (an instantiated template) starts with no entries: their
  // listeners are bound to the original.
  EventTrigger(const EventTrigger& other) : GameBehaviour(other) {}

  // Several entries may share an eventID and each one runs: with click, down, click in the list, a
  // click runs the first and the third.
  std::vector<Entry> triggers;

  void OnPointerEnter(PointerEventData& eventData) override { Run(EventTriggerType::PointerEnter, eventData); }
  void OnPointerExit(PointerEventData& eventData) override { Run(EventTriggerType::PointerExit, eventData); }
  void OnPointerDown(PointerEventData& eventData) override { Run(EventTriggerType::PointerDown, eventData); }
  void OnPointerUp(PointerEventData& eventData) override { Run(EventTriggerType::PointerUp, eventData); }
  void OnPointerClick(PointerEventData& eventData) override { Run(EventTriggerType::PointerClick, eventData); }
  void OnInitializePotentialDrag(PointerEventData& eventData) override {
    Run(EventTriggerType::InitializePotentialDrag, eventData);
  }
  void OnBeginDrag(PointerEventData& eventData) override { Run(EventTriggerType::BeginDrag, eventData); }
  void OnDrag(PointerEventData& eventData) override { Run(EventTriggerType::Drag, eventData); }
  void OnEndDrag(PointerEventData& eventData) override { Run(EventTriggerType::EndDrag, eventData); }
  void OnDrop(PointerEventData& eventData) override { Run(EventTriggerType::Drop, eventData); }
  void OnScroll(PointerEventData& eventData) override { Run(EventTriggerType::Scroll, eventData); }
  // Sent once a frame while the object is selected and input runs, so matching entries run that
  // often.
  void OnUpdateSelected(BaseEventData& eventData) override { Run(EventTriggerType::UpdateSelected, eventData); }
  void OnSelect(BaseEventData& eventData) override { Run(EventTriggerType::Select, eventData); }
  void OnDeselect(BaseEventData& eventData) override { Run(EventTriggerType::Deselect, eventData); }
  // Listeners get a BaseEventData pointer and have to cast it to reach the axis data.
  void OnMove(AxisEventData& eventData) override { Run(EventTriggerType::Move, eventData); }
  void OnSubmit(BaseEventData& eventData) override { Run(EventTriggerType::Submit, eventData); }
  void OnCancel(BaseEventData& eventData) override { Run(EventTriggerType::Cancel, eventData); }

 private:
  // Passes the address of the caller's own event data, so what one listener changes there is seen
  // by the later ones. With no match or an empty list it does nothing.
  void Run(EventTriggerType type, BaseEventData& eventData) {
    for (const Entry& entry : triggers) {
      if (entry.eventID == type) entry.callback.Invoke(&eventData);
    }
  }
};

}  // namespace platform
