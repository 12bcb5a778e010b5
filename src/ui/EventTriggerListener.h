#pragma once

#include <memory>

#include "platform/canvas/EventTrigger.h"
#include "platform/engine/GameObject.h"

// The buttons' adapter (the alert dialog's, the login scene's, the
// button-state tool's): built on the event trigger, it takes over ten events
// and fires their delegates with its own object; potential drag, drop,
// scroll, deselect, move, submit and cancel still run the trigger entries
// configured in the scene. Switched off, it hears nothing.
class EventTriggerListener : public platform::EventTrigger {
  PLATFORM_CLASS("EventTriggerListener")

 public:
  using VoidDelegate = platform::GameObjectDelegate;

  EventTriggerListener() = default;
  EventTriggerListener(const EventTriggerListener& other) : platform::EventTrigger(other) {}

  VoidDelegate onClick;
  VoidDelegate onDown;
  VoidDelegate onEnter;
  VoidDelegate onExit;
  VoidDelegate onUp;
  VoidDelegate onSelect;
  VoidDelegate onUpdateSelect;
  VoidDelegate onBeginDrag;
  VoidDelegate onDrag;
  VoidDelegate onDragEnd;

  static std::shared_ptr<EventTriggerListener> Get(platform::GameObject* go);

  void OnPointerEnter(platform::PointerEventData& eventData) override;
  void OnPointerExit(platform::PointerEventData& eventData) override;
  void OnPointerDown(platform::PointerEventData& eventData) override;
  void OnPointerUp(platform::PointerEventData& eventData) override;
  void OnPointerClick(platform::PointerEventData& eventData) override;
  void OnSelect(platform::BaseEventData& eventData) override;
  void OnUpdateSelected(platform::BaseEventData& eventData) override;
  void OnBeginDrag(platform::PointerEventData& eventData) override;
  void OnDrag(platform::PointerEventData& eventData) override;
  void OnEndDrag(platform::PointerEventData& eventData) override;
};
